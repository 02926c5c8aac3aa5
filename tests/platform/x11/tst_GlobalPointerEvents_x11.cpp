// Desktop pointer events on a real X server (a private Xvfb): XTest motion and wheel turns
// reach the global monitors where the pointer is over no window of this program, the local
// monitors where it is, and the global ones again through a window that lets the pointer through.
#include "platform/linux/QtScreens.h"
#include "platform/linux/XInputGlobalPointerEvents.h"
#include "support/PrivateXServer.h"
#include "support/XTestInput.h"

#include <QGuiApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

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

// The innermost window the server sends the pointer's events to, asked on a connection of our own.
xcb_window_t windowUnderPointer() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xcb_window_t window = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    for (int depth = 0; depth < 8; ++depth) {
        xcb_query_pointer_reply_t* pointer =
            xcb_query_pointer_reply(connection, xcb_query_pointer(connection, window), nullptr);
        const xcb_window_t child = pointer ? pointer->child : XCB_WINDOW_NONE;
        std::free(pointer);
        if (child == XCB_WINDOW_NONE)
            break;
        window = child;
    }
    xcb_disconnect(connection);
    return window;
}

QPointF screenPoint(QPoint global) {
    return QtScreens().fromQt(QPointF(global));
}

} // namespace

class TestGlobalPointerEventsX11 : public QObject {
    Q_OBJECT
    std::unique_ptr<XInputGlobalPointerEvents> events;
    XTestInput input;

    // Turns the wheel where no window of this program is and waits until the global monitors
    // have it: every event sent before has been handed out by then.
    bool drain(const QList<PointerEvent>& seen) {
        const qsizetype before = seen.size();
        input.moveTo(QPoint(20, 20));
        input.button(7, true);
        input.button(7, false);
        return QTest::qWaitFor([&] {
            return seen.size() > before && seen.last().type == PointerEvent::Type::scrollWheel &&
                   seen.last().scrollingDeltaX == -1;
        });
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(input.isConnected());
        events = std::make_unique<XInputGlobalPointerEvents>(qgetenv("DISPLAY"), QString());
    }
    void cleanupTestCase() { events.reset(); }

    void seesMovesAndTurnsOutsideTheProgram() {
        QList<PointerEvent> seen;
        auto token = events->addGlobalMonitor(PointerEventMask::mouseMoved | PointerEventMask::scrollWheel,
                                              [&](const PointerEvent& event) { seen.append(event); });
        QVERIFY2(token, qPrintable(events->unavailableReason()));
        input.moveTo(QPoint(200, 150));
        QTRY_VERIFY(!seen.isEmpty() && seen.last().type == PointerEvent::Type::mouseMoved &&
                    seen.last().location == screenPoint(QPoint(200, 150)));

        seen.clear();
        input.wheel(1);
        input.wheel(-2);
        input.button(6, true);
        input.button(6, false);
        QTRY_COMPARE(seen.size(), 4);
        const QList<QPair<double, double>> turns{{0, 1}, {0, -1}, {0, -1}, {1, 0}};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(seen[i].type, PointerEvent::Type::scrollWheel);
            QCOMPARE(seen[i].scrollingDeltaX, turns[i].first);
            QCOMPARE(seen[i].scrollingDeltaY, turns[i].second);
            QVERIFY(!seen[i].hasPreciseScrollingDeltas);
            QCOMPARE(seen[i].location, screenPoint(QPoint(200, 150)));
            QCOMPARE(seen[i].modifierFlags, ModifierFlags());
        }

        // Modifiers held during a turn come with it.
        seen.clear();
        input.key(XTestInput::control, true);
        input.wheel(1);
        QTRY_COMPARE(seen.size(), 1);
        input.key(XTestInput::control, false);
        QCOMPARE(seen[0].modifierFlags, ModifierFlags::command());

        // A move with a button held is a drag, not a move.
        seen.clear();
        input.button(1, true);
        const quint64 handled = events->handledReports();
        input.moveTo(QPoint(260, 180));
        QTRY_VERIFY(events->handledReports() > handled);
        input.button(1, false);
        QVERIFY(drain(seen));
        for (const PointerEvent& event : seen)
            QVERIFY(event.type != PointerEvent::Type::mouseMoved ||
                    event.location != screenPoint(QPoint(260, 180)));

        // A removed monitor hears nothing more.
        token.reset();
        QList<PointerEvent> other;
        auto second = events->addGlobalMonitor(PointerEventMask::scrollWheel,
                                               [&](const PointerEvent& event) { other.append(event); });
        seen.clear();
        QVERIFY(drain(other));
        QVERIFY(seen.isEmpty());
    }

    void theProgramsWindowsGoToTheLocalMonitors() {
        WheelWindow window;
        window.setGeometry(300, 300, 200, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QList<PointerEvent> global;
        QList<PointerEvent> local;
        bool swallow = true;
        auto globalToken =
            events->addGlobalMonitor(PointerEventMask::mouseMoved | PointerEventMask::scrollWheel,
                                     [&](const PointerEvent& event) { global.append(event); });
        auto localToken = events->addLocalMonitor(
            PointerEventMask::mouseMoved | PointerEventMask::scrollWheel, [&](const PointerEvent& event) {
                local.append(event);
                return swallow && event.type == PointerEvent::Type::scrollWheel;
            });
        QVERIFY(globalToken && localToken);

        // The listener learns where the pointer is as it reads an event: the pointer stays
        // until it has read them.
        quint64 handled = events->handledReports();
        input.moveTo(QPoint(350, 360));
        QTRY_VERIFY(!local.isEmpty() && local.last().location == screenPoint(QPoint(350, 360)));
        QTRY_VERIFY(events->handledReports() > handled);
        handled = events->handledReports();
        input.wheel(1);
        QTRY_VERIFY(local.last().type == PointerEvent::Type::scrollWheel);
        QTRY_COMPARE(events->handledReports(), handled + 1);
        QCOMPARE(local.last().scrollingDeltaY, 1.0);
        QCOMPARE(window.wheels, 0);
        QVERIFY(drain(global));
        // The global monitor saw only what happened outside the window.
        const QRectF inside = QtScreens().fromQt(QRectF(300, 300, 200, 200));
        for (const PointerEvent& event : global)
            QVERIFY2(!inside.contains(event.location),
                     qPrintable(QStringLiteral("%1,%2").arg(event.location.x()).arg(event.location.y())));

        // Through a window that lets the pointer through, the events are another program's.
        window.setFlag(Qt::WindowTransparentForInput, true);
        input.moveTo(QPoint(400, 400));
        QTRY_VERIFY(windowUnderPointer() != xcb_window_t(window.winId()));
        local.clear();
        global.clear();
        input.wheel(-1);
        QTRY_VERIFY(!global.isEmpty() && global.last().type == PointerEvent::Type::scrollWheel);
        QCOMPARE(global.last().location, screenPoint(QPoint(400, 400)));
        QCOMPARE(global.last().scrollingDeltaY, -1.0);
        QVERIFY(local.isEmpty());
        QCOMPARE(window.wheels, 0);
    }
};

int main(int argc, char** argv) {
    PrivateXServer server("1024x768x24");
    if (!server.isRunning()) {
        std::fputs("tst_GlobalPointerEvents_x11: could not start Xvfb\n", stderr);
        return 1;
    }
    QGuiApplication app(argc, argv);
    TestGlobalPointerEventsX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_GlobalPointerEvents_x11.moc"
