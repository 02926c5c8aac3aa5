// Modifier double taps and the keyboard monitors that feed them.
#include "platform/Platform.h"
#include "platform/fake/FakeGlobalKeyboardEvents.h"
#include "shared/build/BuildTarget.h"
#include "shared/hotkeys/DoubleTapMonitor.h"
#include "shared/hotkeys/GlobalKeyboardMonitor.h"
#include "shared/hotkeys/LocalKeyboardMonitor.h"
#include "support/ScopedBackend.h"

#include <QKeyEvent>
#include <QTest>
#include <QWindow>

namespace {

// One flag change (the four modifiers it reports) or a key-down, at a time offset.
struct Step {
    bool keyDown = false;
    ModifierFlags flags;
    double time = 0;
};

const ModifierFlags cmd = ModifierFlags::command(), sft = ModifierFlags::shift();
// Event times are on the window system's clock, never at its origin.
constexpr double base = 100.0;

Step flags(ModifierFlags f, double t) {
    return {false, f, t};
}
Step key(double t) {
    return {true, {}, t};
}

KeyboardEvent flagsEvent(ModifierFlags f, double t) {
    KeyboardEvent event;
    event.type = KeyboardEvent::Type::flagsChanged;
    event.modifierFlags = f;
    event.timestamp = t;
    return event;
}

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TestDoubleTap : public QObject {
    Q_OBJECT
    FakeGlobalKeyboardEvents* desktop = nullptr;
    std::unique_ptr<ScopedBackend<GlobalKeyboardEvents, FakeGlobalKeyboardEvents>> installed;

private slots:
    void init() {
        BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
        installed = std::make_unique<ScopedBackend<GlobalKeyboardEvents, FakeGlobalKeyboardEvents>>();
        desktop = installed->get();
    }
    void cleanup() {
        installed.reset();
        desktop = nullptr;
        BuildTarget::overrideCurrentForTesting(std::nullopt);
    }

    void sequences_data() {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<int>("calls");
        QTest::newRow("press, release, press in time")
            << QList<Step>{flags(cmd, 0), flags({}, 0.1), flags(cmd, 0.25)} << 1;
        QTest::newRow("second press too late")
            << QList<Step>{flags(cmd, 0), flags({}, 0.1), flags(cmd, 0.35)} << 0;
        QTest::newRow("key-down between")
            << QList<Step>{flags(cmd, 0), flags({}, 0.1), key(0.15), flags(cmd, 0.2)} << 0;
        QTest::newRow("another modifier between")
            << QList<Step>{flags(cmd, 0), flags(cmd | sft, 0.1), flags(cmd, 0.2)} << 0;
        QTest::newRow("command left alone by releasing shift")
            << QList<Step>{flags(cmd | sft, 0), flags(cmd, 0.1), flags({}, 0.15), flags(cmd, 0.3)} << 1;
        QTest::newRow("three quick presses")
            << QList<Step>{flags(cmd, 0), flags({}, 0.05), flags(cmd, 0.1), flags({}, 0.15), flags(cmd, 0.2)}
            << 1;
        QTest::newRow("four quick presses")
            << QList<Step>{flags(cmd, 0),   flags({}, 0.05), flags(cmd, 0.1), flags({}, 0.15),
                           flags(cmd, 0.2), flags({}, 0.25), flags(cmd, 0.3)}
            << 2;
        QTest::newRow("caps lock held")
            << QList<Step>{flags(cmd | ModifierFlags::capsLock(), 0), flags(ModifierFlags::capsLock(), 0.1),
                           flags(cmd | ModifierFlags::capsLock(), 0.2)}
            << 1;
        QTest::newRow("function held")
            << QList<Step>{flags(cmd | ModifierFlags::function(), 0), flags(ModifierFlags::function(), 0.1),
                           flags(cmd | ModifierFlags::function(), 0.2)}
            << 1;
        QTest::newRow("one event seen twice counts once") << QList<Step>{flags(cmd, 0), flags(cmd, 0)} << 0;
    }
    void sequences() {
        QFETCH(QList<Step>, steps);
        QFETCH(int, calls);
        int handled = 0;
        auto monitor = DoubleTapMonitor::create(DoubleTapModifier::command, [&] { ++handled; });
        QVERIFY(monitor);
        QCOMPARE(monitor->lastHandledEventTime(), -1.0);
        QCOMPARE(monitor->lastTapTime(), 0.0);
        for (const Step& step : steps) {
            if (step.keyDown)
                monitor->handleKeyDown();
            else
                monitor->handleFlagsChanged(flagsEvent(step.flags, base + step.time));
        }
        QCOMPARE(handled, calls);
    }

    void latePressStartsANewPendingTap() {
        auto monitor = DoubleTapMonitor::create(DoubleTapModifier::command, [] {});
        monitor->handleFlagsChanged(flagsEvent(cmd, base));
        monitor->handleFlagsChanged(flagsEvent({}, base + 0.1));
        monitor->handleFlagsChanged(flagsEvent(cmd, base + 0.35));
        QCOMPARE(monitor->lastTapTime(), base + 0.35);
    }

    void eventSeenByBothMonitorsCountsOnce() {
        QWindow window;
        int handled = 0;
        auto monitor = DoubleTapMonitor::create(DoubleTapModifier::command, [&] { ++handled; });
        QVERIFY(monitor->hasFlagsGlobalMonitor() && monitor->hasFlagsLocalMonitor());
        QVERIFY(monitor->hasKeyGlobalMonitor() && monitor->hasKeyLocalMonitor());
        const auto bothSee = [&](QEvent::Type type, ModifierFlags held, qulonglong milliseconds) {
            desktop->send(flagsEvent(held, milliseconds / 1000.0));
            QKeyEvent event(type, Qt::Key_Control,
                            type == QEvent::KeyPress ? Qt::NoModifier : Qt::ControlModifier);
            event.setTimestamp(milliseconds);
            QCoreApplication::sendEvent(&window, &event);
        };
        bothSee(QEvent::KeyPress, cmd, 100000);
        QCOMPARE(handled, 0);
        bothSee(QEvent::KeyRelease, {}, 100050);
        bothSee(QEvent::KeyPress, cmd, 100100);
        QCOMPARE(handled, 1);
    }

    void keyDownInTheProgramEndsThePendingTap() {
        QWindow window;
        int handled = 0;
        auto monitor = DoubleTapMonitor::create(DoubleTapModifier::option, [&] { ++handled; });
        desktop->send(flagsEvent(ModifierFlags::option(), base));
        desktop->send(flagsEvent({}, base + 0.05));
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &letter);
        desktop->send(flagsEvent(ModifierFlags::option(), base + 0.1));
        QCOMPARE(handled, 0);
    }

    void stopRemovesEveryMonitorOnce() {
        auto monitor = DoubleTapMonitor::create(DoubleTapModifier::control, [] {});
        QCOMPARE(desktop->monitorCount(), std::size_t(2));
        monitor->stop();
        monitor->stop();
        QCOMPARE(desktop->monitorCount(), std::size_t(0));
        QVERIFY(!monitor->hasFlagsLocalMonitor());
        auto released = DoubleTapMonitor::create(DoubleTapModifier::control, [] {});
        released.reset();
        QCOMPARE(desktop->monitorCount(), std::size_t(0));
    }

    void offAndStoreBuildsMakeNoMonitor() {
        QVERIFY(!DoubleTapMonitor::create(DoubleTapModifier::off, [] {}));
        BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaAppStore);
        QVERIFY(!DoubleTapMonitor::create(DoubleTapModifier::command, [] {}));
        QVERIFY(!GlobalKeyboardMonitor::install(KeyboardEventMask::keyDown, [](const KeyboardEvent&) {}));
        QCOMPARE(desktop->monitorCount(), std::size_t(0));
    }

    void localMonitorCanSwallowAndSeesEachEventOnce() {
        QWindow window;
        int seen = 0;
        auto swallow = LocalKeyboardMonitor::install(KeyboardEventMask::keyDown, [&](const KeyboardEvent&) {
            ++seen;
            return std::optional<KeyboardEvent>();
        });
        QKeyEvent press(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier);
        QCoreApplication::sendEvent(&window, &press);
        QCOMPARE(seen, 1);
        swallow.reset();
        QCoreApplication::sendEvent(&window, &press);
        QCOMPARE(seen, 1);
    }
};

QTEST_MAIN(TestDoubleTap)
#include "tst_hotkeys_doubletap.moc"
