// Focus and grabs of an override-redirect window on a private X server, against another
// client that holds focus first and tries to grab the keyboard.
#include "platform/linux/QtX11Connection.h"
#include "platform/linux/XcbWindowFocusGrab.h"
#include "support/PrivateXServer.h"
#include "support/XTestInput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <xcb/xcb.h>

namespace {

// A window that counts the keys it receives.
class KeyCounter : public QWidget {
public:
    KeyCounter() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint) {
        setGeometry(100, 100, 200, 150);
    }
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++presses; }
};

// Another program: a client of its own with a mapped, focused window that reports keys.
class OtherClient {
public:
    OtherClient() {
        connection = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        window = xcb_generate_id(connection);
        const uint32_t values[] = {1, XCB_EVENT_MASK_KEY_PRESS};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 400, 300, 120, 90, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(connection, window);
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    ~OtherClient() { xcb_disconnect(connection); }

    xcb_window_t focus() {
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
        const xcb_window_t result = reply ? reply->focus : XCB_NONE;
        std::free(reply);
        return result;
    }
    uint8_t grabKeyboard() {
        xcb_grab_keyboard_reply_t* reply =
            xcb_grab_keyboard_reply(connection,
                                    xcb_grab_keyboard(connection, 0, window, XCB_CURRENT_TIME,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                    nullptr);
        const uint8_t status = reply ? reply->status : 0xff;
        std::free(reply);
        return status;
    }
    void ungrabKeyboard() {
        xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    // Key presses that reached this client within the wait.
    int keyPresses(int waitMilliseconds) {
        int count = 0;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < waitMilliseconds) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                if ((event->response_type & 0x7f) == XCB_KEY_PRESS)
                    ++count;
                std::free(event);
            }
            QTest::qWait(10);
        }
        return count;
    }

    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
};

} // namespace

class TestWindowFocusGrab : public QObject {
    Q_OBJECT
private slots:
    void ourWindowHoldsTheKeysUntilReleasedThenFocusGoesBack() {
        QString reason;
        const auto x11 = QtX11Connection::find(reason);
        QVERIFY2(x11, qPrintable(reason));
        OtherClient other;
        QCOMPARE(other.focus(), other.window);

        KeyCounter ours;
        ours.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ours));
        XcbWindowFocusGrab focus(x11->connection, QString());
        QCOMPARE(focus.take(quint32(ours.winId())), WindowFocusGrab::Result::granted);
        QCOMPARE(focus.holder(), quint32(ours.winId()));
        QCOMPARE(other.focus(), xcb_window_t(ours.winId()));

        // The other program can neither grab the keyboard nor hear the keys.
        QCOMPARE(other.grabKeyboard(), uint8_t(XCB_GRAB_STATUS_ALREADY_GRABBED));
        XTestInput input;
        QVERIFY(input.isConnected());
        input.tap('a');
        input.sync();
        QTRY_COMPARE(ours.presses, 1);
        QCOMPARE(other.keyPresses(200), 0);

        focus.release();
        QVERIFY(!focus.holder());
        QCOMPARE(other.focus(), other.window);
        input.tap('b');
        input.sync();
        QCOMPARE(other.keyPresses(500), 1);
        QCOMPARE(ours.presses, 1);
        QCOMPARE(other.grabKeyboard(), uint8_t(XCB_GRAB_STATUS_SUCCESS));
        other.ungrabKeyboard();
    }

    void anotherProgramsGrabIsReportedAndLeavesFocusAlone() {
        QString reason;
        const auto x11 = QtX11Connection::find(reason);
        QVERIFY2(x11, qPrintable(reason));
        OtherClient other;
        KeyCounter ours;
        ours.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ours));
        QCOMPARE(other.grabKeyboard(), uint8_t(XCB_GRAB_STATUS_SUCCESS));

        XcbWindowFocusGrab focus(x11->connection, QString());
        QCOMPARE(focus.take(quint32(ours.winId())), WindowFocusGrab::Result::alreadyGrabbed);
        QVERIFY(!focus.holder());
        QCOMPARE(other.focus(), other.window);

        // Once the menu closes, the next try gets everything.
        other.ungrabKeyboard();
        QCOMPARE(focus.take(quint32(ours.winId())), WindowFocusGrab::Result::granted);
        QCOMPARE(other.focus(), xcb_window_t(ours.winId()));
        focus.release();
        QCOMPARE(other.focus(), other.window);
    }

    void aHiddenWindowCannotTakeTheGrabs() {
        QString reason;
        const auto x11 = QtX11Connection::find(reason);
        QVERIFY2(x11, qPrintable(reason));
        KeyCounter hidden;
        hidden.winId();
        XcbWindowFocusGrab focus(x11->connection, QString());
        QCOMPARE(focus.take(quint32(hidden.winId())), WindowFocusGrab::Result::failed);
        QVERIFY(!focus.holder());
    }
};

int main(int argc, char** argv) {
    PrivateXServer server;
    if (!server.isRunning()) {
        std::fputs("tst_WindowFocusGrab: could not start Xvfb\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    TestWindowFocusGrab test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_WindowFocusGrab.moc"
