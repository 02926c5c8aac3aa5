// Hot keys and desktop key events against a real X server (a private Xvfb).
#include "platform/GlobalKeyboardEvents.h"
#include "platform/HotkeyRegistrar.h"
#include "platform/Platform.h"
#include "shared/build/BuildTarget.h"
#include "shared/hotkeys/DoubleTapMonitor.h"
#include "shared/hotkeys/GlobalHotKey.h"
#include "support/PrivateXServer.h"
#include "support/XTestInput.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QTest>
#include <QWindow>
#include <xcb/xcb.h>

namespace {

constexpr xcb_keysym_t controlL = 0xffe3, shiftL = 0xffe1, altL = 0xffe9, numLock = 0xff7f, capsLock = 0xffe5;
constexpr quint32 keyTwo = 19, keyK = 40;
constexpr quint32 command = 0x100, shift = 0x200, option = 0x800;

// A second X client: it presses keys through XTest and holds grabs of its own.
class OtherClient {
public:
    OtherClient() : connection_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~OtherClient() { xcb_disconnect(connection_); }
    xcb_keycode_t keycode(xcb_keysym_t keysym) { return input_.keycode(keysym); }
    void key(xcb_keysym_t keysym, bool press) { input_.key(keysym, press); }
    void tap(xcb_keysym_t keysym) { input_.tap(keysym); }
    void chord(std::initializer_list<xcb_keysym_t> modifiers, xcb_keysym_t keysym) {
        input_.chord(modifiers, keysym);
    }
    bool grab(xcb_keysym_t keysym, quint16 modifiers) {
        xcb_generic_error_t* error = xcb_request_check(
            connection_, xcb_grab_key_checked(connection_, 0, root_, modifiers, keycode(keysym),
                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        free(error);
        return error == nullptr;
    }
    void ungrab(xcb_keysym_t keysym, quint16 modifiers) {
        xcb_ungrab_key(connection_, keycode(keysym), root_, modifiers);
        sync();
    }
    quint16 modifierState() {
        xcb_query_pointer_reply_t* reply =
            xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr);
        const quint16 mask = reply ? reply->mask : 0;
        free(reply);
        return mask;
    }
    void sync() { free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }
    // Sends a client message to a window of this program, after everything sent before.
    void mark(xcb_window_t window, quint32 magic, quint32 serial) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = XCB_ATOM_STRING;
        event.data.data32[0] = magic;
        event.data.data32[1] = serial;
        // No event mask: the message goes to the client that made the window.
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        sync();
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    XTestInput input_;
};

// A point in this program's X event stream. The server passes another client's events to
// us in the order that client caused them, so once a marker sent after some key presses
// has been handled here, so have the presses: whatever they did not do by then, they never do.
class EventStreamMarker final : public QAbstractNativeEventFilter {
public:
    EventStreamMarker() {
        window_.create();
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~EventStreamMarker() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (client->window != window_.winId() || client->data.data32[0] != magic)
            return false;
        seen_ = client->data.data32[1];
        return true;
    }

    // Waits until everything the client sent so far has been handled here.
    bool drain(OtherClient& client) {
        const quint32 serial = ++sent_;
        client.mark(xcb_window_t(window_.winId()), magic, serial);
        if (!QTest::qWaitFor([&] { return seen_ == serial; }, 5000))
            return false;
        QCoreApplication::sendPostedEvents();
        return true;
    }

private:
    static constexpr quint32 magic = 0x42524e5a;
    QWindow window_;
    quint32 sent_ = 0;
    quint32 seen_ = 0;
};

} // namespace

class TestHotkeysX11 : public QObject {
    Q_OBJECT
    std::unique_ptr<EventStreamMarker> marker;
    std::unique_ptr<GlobalHotKeys> hotKeys;

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
        marker = std::make_unique<EventStreamMarker>();
        hotKeys = std::make_unique<GlobalHotKeys>(Platform::hotkeyRegistrar());
    }
    void cleanupTestCase() {
        hotKeys.reset();
        marker.reset();
    }

    void pressReachesHandlerOnce_data() {
        QTest::addColumn<QList<xcb_keysym_t>>("locks");
        QTest::newRow("no lock") << QList<xcb_keysym_t>{};
        QTest::newRow("num lock") << QList<xcb_keysym_t>{numLock};
        QTest::newRow("caps lock") << QList<xcb_keysym_t>{capsLock};
        QTest::newRow("both locks") << QList<xcb_keysym_t>{numLock, capsLock};
    }
    void pressReachesHandlerOnce() {
        QFETCH(QList<xcb_keysym_t>, locks);
        OtherClient keyboard;
        int presses = 0;
        auto hotKey = hotKeys->create(keyTwo, command | shift, 1, [&] { ++presses; });
        QVERIFY(hotKey);
        for (xcb_keysym_t lock : locks)
            keyboard.tap(lock);
        if (locks.contains(numLock))
            QVERIFY(keyboard.modifierState() & XCB_MOD_MASK_2);
        keyboard.chord({controlL, shiftL}, '2');
        QTRY_COMPARE(presses, 1);
        QVERIFY(marker->drain(keyboard));
        QCOMPARE(presses, 1);
        // Without shift the combination is another one.
        keyboard.chord({controlL}, '2');
        QVERIFY(marker->drain(keyboard));
        QCOMPARE(presses, 1);
        for (xcb_keysym_t lock : locks)
            keyboard.tap(lock);
    }

    void releasedHotKeyNoLongerFires() {
        OtherClient keyboard;
        int presses = 0;
        auto hotKey = hotKeys->create(keyTwo, command | shift, 1, [&] { ++presses; });
        QVERIFY(hotKey);
        hotKey.reset();
        QVERIFY(!hotKeys->hasHandler(1));
        // The combination is free again for other programs.
        QVERIFY(keyboard.grab('2', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT));
        keyboard.ungrab('2', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT);
    }

    void combinationHeldByAnotherClientIsRefused() {
        OtherClient other;
        QVERIFY(other.grab('k', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
        const HotkeyRegistrar::Result result =
            Platform::hotkeyRegistrar().registerHotKey(keyK, command | option, {GlobalHotKey::signature, 7});
        QCOMPARE(result.status, HotkeyRegistrar::Status::takenByAnotherClient);
        QVERIFY(!hotKeys->create(keyK, command | option, 7, [] {}));
        QVERIFY(!hotKeys->hasHandler(7));
        other.ungrab('k', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
        QVERIFY(hotKeys->create(keyK, command | option, 7, [] {}));
    }

    void refusedLockVariantUndoesTheOtherGrabs() {
        OtherClient other;
        const quint16 mods = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
        QVERIFY(other.grab('k', mods | XCB_MOD_MASK_2));
        QVERIFY(!hotKeys->create(keyK, command | option, 8, [] {}));
        other.ungrab('k', mods | XCB_MOD_MASK_2);
        // Had the plain grab been kept, this program would still hold it.
        OtherClient third;
        QVERIFY(third.grab('k', mods));
        QVERIFY(third.grab('k', mods | XCB_MOD_MASK_LOCK));
    }

    void combinationHeldByThisProcessIsRefused() {
        auto first = hotKeys->create(keyTwo, command | shift, 1, [] {});
        QVERIFY(first);
        const HotkeyRegistrar::Result second =
            Platform::hotkeyRegistrar().registerHotKey(keyTwo, command | shift, {GlobalHotKey::signature, 2});
        QCOMPARE(second.status, HotkeyRegistrar::Status::alreadyHeld);
        QVERIFY(!hotKeys->create(keyTwo, command | shift, 2, [] {}));
        QVERIFY(hotKeys->hasHandler(1));
    }

    void desktopKeyEventsCarryHeldModifiers() {
        OtherClient keyboard;
        QList<KeyboardEvent> events;
        auto token = Platform::globalKeyboardEvents().addMonitor(
            KeyboardEventMask::keyDown | KeyboardEventMask::flagsChanged,
            [&](const KeyboardEvent& event) { events.append(event); });
        QVERIFY2(token, qPrintable(Platform::globalKeyboardEvents().unavailableReason()));
        keyboard.chord({controlL, altL}, '2');
        QTRY_COMPARE(events.size(), 5);
        QCOMPARE(events[0].type, KeyboardEvent::Type::flagsChanged);
        QCOMPARE(events[0].modifierFlags, ModifierFlags::command());
        QCOMPARE(events[1].modifierFlags, ModifierFlags::command() | ModifierFlags::option());
        QCOMPARE(events[2].type, KeyboardEvent::Type::keyDown);
        QCOMPARE(events[2].keyCode, keyTwo);
        QCOMPARE(events[2].modifierFlags, ModifierFlags::command() | ModifierFlags::option());
        QCOMPARE(events[4].modifierFlags, ModifierFlags());
        token.reset();
        keyboard.tap('2');
        QVERIFY(marker->drain(keyboard));
        QCOMPARE(events.size(), 5);
    }

    void doubleTapOfCommandAcrossTheDesktop() {
        OtherClient keyboard;
        int taps = 0;
        auto monitor = DoubleTapMonitor::create(DoubleTapModifier::command, [&] { ++taps; });
        QVERIFY(monitor);
        QVERIFY(monitor->hasFlagsGlobalMonitor());
        // Events are told apart by their millisecond time stamps, so the synthetic
        // presses come some milliseconds apart, as a person's do.
        const auto slowTap = [&](xcb_keysym_t keysym) {
            keyboard.key(keysym, true);
            QTest::qWait(20);
            keyboard.key(keysym, false);
            QTest::qWait(20);
        };
        slowTap(controlL);
        slowTap(controlL);
        QTRY_COMPARE(taps, 1);
        // A key between the taps ends the pending tap.
        QTest::qWait(400);
        slowTap(controlL);
        slowTap('a');
        slowTap(controlL);
        QVERIFY(marker->drain(keyboard));
        QCOMPARE(taps, 1);
    }
};

int main(int argc, char** argv) {
    PrivateXServer server;
    if (!server.isRunning()) {
        std::fputs("tst_hotkeys_x11: could not start Xvfb\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    TestHotkeysX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hotkeys_x11.moc"
