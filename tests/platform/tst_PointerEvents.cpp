// Pointer events in the program's terms: the local monitors over the application's own
// events, the reading of smooth-scrolling axes, and the fake that tests drive.
#include "platform/LocalPointerEvents.h"
#include "platform/fake/FakeGlobalPointerEvents.h"
#include "platform/fake/FakeScreens.h"
#include "platform/linux/XInputGlobalPointerEvents.h"

#include <QGuiApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

namespace {

// Counts the wheel events that reach it.
class WheelWindow : public QWindow {
public:
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent* event) override {
        ++wheels;
        event->accept();
    }
};

QWheelEvent wheel(QPointF global, QPoint angle, QPoint pixels = {}, Qt::KeyboardModifiers modifiers = {}) {
    return QWheelEvent(QPointF(5, 5), global, pixels, angle, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                       false);
}

} // namespace

class TestPointerEvents : public QObject {
    Q_OBJECT
    // One 1440 x 900 display: y-up point y is Qt's 900 - y.
    FakeScreens screens{QList<ScreenDescription>{FakeScreens::display(QRectF(0, 0, 1440, 900))}};

private slots:
    void eventsReadAsTheProgramsOwn_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<PointerEvent>("expected");
        const auto event = [](PointerEvent::Type type, QPointF location, double dx, double dy, bool precise,
                              ModifierFlags flags = {}) {
            PointerEvent result;
            result.type = type;
            result.location = location;
            result.scrollingDeltaX = dx;
            result.scrollingDeltaY = dy;
            result.hasPreciseScrollingDeltas = precise;
            result.modifierFlags = flags;
            return result;
        };
        QTest::newRow("move") << 0 << event(PointerEvent::Type::mouseMoved, QPointF(100, 700), 0, 0, false);
        // One notch is one line; pixel deltas make a precise event.
        QTest::newRow("wheel notch up")
            << 1 << event(PointerEvent::Type::scrollWheel, QPointF(100, 700), 0, 1, false);
        QTest::newRow("wheel notches down and left, Ctrl held")
            << 2
            << event(PointerEvent::Type::scrollWheel, QPointF(100, 700), 0.5, -2, false,
                     ModifierFlags::command());
        QTest::newRow("pixels") << 3
                                << event(PointerEvent::Type::scrollWheel, QPointF(100, 700), -3, 14, true);
        // Presses of the three buttons, the double click's second press too.
        QTest::newRow("left press") << 4
                                    << event(PointerEvent::Type::leftMouseDown, QPointF(100, 700), 0, 0,
                                             false);
        QTest::newRow("right press, Shift held")
            << 5
            << event(PointerEvent::Type::rightMouseDown, QPointF(100, 700), 0, 0, false,
                     ModifierFlags::shift());
        QTest::newRow("middle double click")
            << 6 << event(PointerEvent::Type::otherMouseDown, QPointF(100, 700), 0, 0, false);
    }
    void eventsReadAsTheProgramsOwn() {
        QFETCH(int, kind);
        QFETCH(PointerEvent, expected);
        std::optional<PointerEvent> read;
        const QPointF global(100, 200);
        switch (kind) {
        case 0:
            read = LocalPointerEvents::pointerEvent(
                QMouseEvent(QEvent::MouseMove, QPointF(1, 1), global, Qt::NoButton, Qt::NoButton, {}),
                screens);
            break;
        case 1:
            read = LocalPointerEvents::pointerEvent(wheel(global, QPoint(0, 120)), screens);
            break;
        case 2:
            read = LocalPointerEvents::pointerEvent(wheel(global, QPoint(60, -240), {}, Qt::ControlModifier),
                                                    screens);
            break;
        case 3:
            read = LocalPointerEvents::pointerEvent(wheel(global, QPoint(-40, 120), QPoint(-3, 14)), screens);
            break;
        case 4:
            read = LocalPointerEvents::pointerEvent(QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1),
                                                                global, Qt::LeftButton, Qt::LeftButton, {}),
                                                    screens);
            break;
        case 5:
            read = LocalPointerEvents::pointerEvent(QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1),
                                                                global, Qt::RightButton, Qt::RightButton,
                                                                Qt::ShiftModifier),
                                                    screens);
            break;
        case 6:
            read =
                LocalPointerEvents::pointerEvent(QMouseEvent(QEvent::MouseButtonDblClick, QPointF(1, 1),
                                                             global, Qt::MiddleButton, Qt::MiddleButton, {}),
                                                 screens);
            break;
        }
        QVERIFY(read);
        QCOMPARE(*read, expected);
    }

    void dragsAndOtherEventsAreNotMoves() {
        const QPointF global(10, 10);
        QVERIFY(!LocalPointerEvents::pointerEvent(
            QMouseEvent(QEvent::MouseMove, global, global, Qt::NoButton, Qt::LeftButton, {}), screens));
        QVERIFY(!LocalPointerEvents::pointerEvent(
            QMouseEvent(QEvent::MouseButtonRelease, global, global, Qt::LeftButton, Qt::NoButton, {}),
            screens));
        QVERIFY(!LocalPointerEvents::pointerEvent(
            QMouseEvent(QEvent::MouseButtonPress, global, global, Qt::BackButton, Qt::BackButton, {}),
            screens));
    }

    void localMonitorsSeeTheWindowsEventsAndMaySwallowThem() {
        LocalPointerEvents local(screens);
        WheelWindow window;
        QList<QString> calls;
        bool swallow = false;
        auto first = local.addMonitor(PointerEventMask::scrollWheel, [&](const PointerEvent& event) {
            calls.append(QStringLiteral("first %1").arg(event.scrollingDeltaY));
            return swallow;
        });
        auto moves = local.addMonitor(PointerEventMask::mouseMoved, [&](const PointerEvent&) {
            calls.append(QStringLiteral("moves"));
            return false;
        });
        auto second = local.addMonitor(PointerEventMask::scrollWheel | PointerEventMask::mouseMoved,
                                       [&](const PointerEvent&) {
                                           calls.append(QStringLiteral("second"));
                                           return false;
                                       });
        QVERIFY(first && moves && second);

        QWheelEvent up = wheel(QPointF(10, 10), QPoint(0, 120));
        QCoreApplication::sendEvent(&window, &up);
        QCOMPARE(calls, (QList<QString>{QStringLiteral("first 1"), QStringLiteral("second")}));
        QCOMPARE(window.wheels, 1);

        // Swallowed: neither the later monitors nor the window hear of it.
        calls.clear();
        swallow = true;
        QWheelEvent down = wheel(QPointF(10, 10), QPoint(0, -120));
        QCoreApplication::sendEvent(&window, &down);
        QCOMPARE(calls, QList<QString>{QStringLiteral("first -1")});
        QCOMPARE(window.wheels, 1);

        // Events of objects that are not windows were counted at their window already.
        calls.clear();
        QObject notAWindow;
        QCoreApplication::sendEvent(&notAWindow, &down);
        QVERIFY(calls.isEmpty());

        calls.clear();
        QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(&window, &move);
        QCOMPARE(calls, (QList<QString>{QStringLiteral("moves"), QStringLiteral("second")}));

        // A removed monitor hears nothing more; a token outliving the source is harmless.
        calls.clear();
        first.reset();
        moves.reset();
        QCOMPARE(local.monitorCount(), std::size_t(1));
        QCoreApplication::sendEvent(&window, &down);
        QCOMPARE(calls, QList<QString>{QStringLiteral("second")});
        QCOMPARE(window.wheels, 2);
        auto outliving = std::make_unique<LocalPointerEvents>(screens);
        auto token =
            outliving->addMonitor(PointerEventMask::mouseMoved, [](const PointerEvent&) { return true; });
        outliving.reset();
        token.reset();
    }

    void smoothScrollingAxesReadAsWheelTurns_data() {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<double>("increment");
        QTest::addColumn<double>("change");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<bool>("precise");
        // The axis grows downwards; the wheel's deltas grow upwards.
        QTest::newRow("one notch down, increment 1") << true << 1.0 << 1.0 << 0.0 << -1.0 << false;
        QTest::newRow("libinput's 15 per notch, half a notch up")
            << true << 15.0 << -7.5 << 0.0 << 0.5 << false;
        QTest::newRow("inverted axis") << true << -1.0 << 2.0 << 0.0 << 2.0 << false;
        QTest::newRow("horizontal, one notch right") << false << 15.0 << 15.0 << -1.0 << 0.0 << false;
        // Finer than 15 per notch: the axis' units are pixels.
        QTest::newRow("fine touchpad axis") << true << 120.0 << 12.0 << 0.0 << -12.0 << true;
        QTest::newRow("fine inverted axis") << true << -120.0 << 12.0 << 0.0 << 12.0 << true;
        QTest::newRow("no travel") << true << 15.0 << 0.0 << 0.0 << 0.0 << false;
        QTest::newRow("no increment") << true << 0.0 << 5.0 << 0.0 << 0.0 << false;
    }
    void smoothScrollingAxesReadAsWheelTurns() {
        QFETCH(bool, vertical);
        QFETCH(double, increment);
        QFETCH(double, change);
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(bool, precise);
        const XInputScrollAxis axis{vertical, increment};
        QCOMPARE(axis.deltas(change), (XInputScrollAxis::Deltas{dx, dy, precise}));
    }

    void fakeHandsEventsToTheMonitorsOfTheirMask() {
        FakeGlobalPointerEvents fake;
        QList<PointerEvent::Type> global;
        int local = 0;
        auto moves = fake.addGlobalMonitor(PointerEventMask::mouseMoved,
                                           [&](const PointerEvent& event) { global.append(event.type); });
        auto all = fake.addGlobalMonitor(PointerEventMask::mouseMoved | PointerEventMask::scrollWheel,
                                         [&](const PointerEvent& event) { global.append(event.type); });
        auto swallowing = fake.addLocalMonitor(PointerEventMask::scrollWheel, [&](const PointerEvent&) {
            ++local;
            return true;
        });
        PointerEvent scroll;
        scroll.type = PointerEvent::Type::scrollWheel;
        fake.sendGlobal(scroll);
        fake.sendGlobal(PointerEvent{});
        QCOMPARE(global,
                 (QList<PointerEvent::Type>{PointerEvent::Type::scrollWheel, PointerEvent::Type::mouseMoved,
                                            PointerEvent::Type::mouseMoved}));
        QVERIFY(fake.sendLocal(scroll));
        QVERIFY(!fake.sendLocal(PointerEvent{}));
        QCOMPARE(local, 1);
        all.reset();
        swallowing.reset();
        QCOMPARE(fake.globalMonitorCount(), std::size_t(1));
        QCOMPARE(fake.localMonitorCount(), std::size_t(0));
        QVERIFY(!fake.sendLocal(scroll));
    }
};

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    TestPointerEvents test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PointerEvents.moc"
