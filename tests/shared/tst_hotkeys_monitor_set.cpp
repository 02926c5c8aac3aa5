// The four key monitors of a feature that answers keys everywhere, over fake desktop key
// events and an offscreen window of ours: each event once, our own keys swallowed only when
// consumed, the desktop's events left to the local monitors while our window has the
// keyboard, Caps Lock from the server, and no desktop monitors where the build has none.
#include "platform/fake/FakeGlobalKeyboardEvents.h"
#include "shared/build/BuildTarget.h"
#include "shared/hotkeys/KeyboardMonitorSet.h"

#include <QTest>
#include <QWindow>

namespace {

// A window of ours that counts the keys reaching it.
class KeyWindow final : public QWindow {
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

KeyboardEvent desktopKey(quint32 code, double timestamp, QString chars = {}) {
    KeyboardEvent event;
    event.keyCode = code;
    event.timestamp = timestamp;
    event.charactersIgnoringModifiers = chars;
    return event;
}

struct MonitorFixture {
    FakeGlobalKeyboardEvents keys;
    QList<KeyboardEvent> flags;
    QList<KeyboardEvent> downs;
    bool consume = false;
    std::unique_ptr<KeyboardMonitorSet> set;

    MonitorFixture() {
        BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
        install();
    }
    void install() {
        KeyboardMonitorSet::Handlers handlers;
        handlers.flagsChanged = [this](const KeyboardEvent& event) { flags << event; };
        handlers.keyDown = [this](const KeyboardEvent& event) {
            downs << event;
            return consume;
        };
        set = std::make_unique<KeyboardMonitorSet>(keys, std::move(handlers));
    }
};

} // namespace

class TestHotkeysMonitorSet : public QObject {
    Q_OBJECT
private slots:
    // The same event told twice (same time stamp) reaches the handler once.
    void eachEventOnce() {
        MonitorFixture f;
        QVERIFY(f.set->hasGlobalMonitors() && f.set->hasLocalMonitors());
        QCOMPARE(f.keys.monitorCount(), 2u);
        f.keys.send(desktopKey(0, 1.0, "a"));
        f.keys.send(desktopKey(0, 1.0, "a"));
        f.keys.send(desktopKey(0, 2.0, "a"));
        QCOMPARE(f.downs.size(), 2);
        KeyboardEvent press;
        press.type = KeyboardEvent::Type::flagsChanged;
        press.modifierFlags = ModifierFlags::command();
        press.timestamp = 3;
        f.keys.send(press);
        f.keys.send(press);
        QCOMPARE(f.flags.size(), 1);
        // Its release in the same millisecond (synthetic input) is another event.
        KeyboardEvent release = press;
        release.modifierFlags = {};
        f.keys.send(release);
        f.keys.send(release);
        QCOMPARE(f.flags.size(), 2);
        f.set.reset();
        QCOMPARE(f.keys.monitorCount(), 0u);
    }

    // Keys of our own window: swallowed when consumed, passed on otherwise; while the window
    // has the keyboard, the desktop's report of the same keys is not heard.
    void ownWindowKeys() {
        MonitorFixture f;
        KeyWindow window;
        window.resize(200, 100);
        window.show();
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(KeyboardMonitorSet::ownWindowHasFocus());
        QTest::keyClick(&window, Qt::Key_A);
        QCOMPARE(f.downs.size(), 1);
        QCOMPARE(window.keys, 1);
        f.consume = true;
        QTest::keyClick(&window, Qt::Key_B);
        QCOMPARE(f.downs.size(), 2);
        QCOMPARE(window.keys, 1);
        f.keys.send(desktopKey(11, 99.0, "b"));
        QCOMPARE(f.downs.size(), 2);
        // Caps Lock comes from the server's state with the toolkit's modifier events.
        f.keys.heldNow = ModifierFlags::capsLock();
        QTest::keyPress(&window, Qt::Key_Control);
        QCOMPARE(f.flags.size(), 1);
        QVERIFY(f.flags.value(0).modifierFlags.contains(ModifierFlags::capsLock()));
        QVERIFY(f.flags.value(0).modifierFlags.contains(ModifierFlags::command()));
        QTest::keyRelease(&window, Qt::Key_Control);
        QCOMPARE(f.set->currentModifierFlags(), ModifierFlags::capsLock());
    }

    // App-store builds hear only their own windows.
    void noDesktopMonitorsWhereTheBuildHasNone() {
        MonitorFixture f;
        BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaAppStore);
        f.install();
        QVERIFY(!f.set->hasGlobalMonitors());
        QVERIFY(f.set->hasLocalMonitors());
        QCOMPARE(f.keys.monitorCount(), 0u);
        BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
    }
};

QTEST_MAIN(TestHotkeysMonitorSet)
#include "tst_hotkeys_monitor_set.moc"
