// The accessory policy on a real X server: windows shown afterwards carry the
// taskbar and pager exclusions when they are mapped.
#include "platform/linux/X11ActivationPolicy.h"
#include "support/PrivateXServer.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <xcb/xcb.h>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return result;
}

// The window's _NET_WM_STATE, read by a client of its own, as a window manager would.
QList<xcb_atom_t> windowStates(const QWidget& widget) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    QList<xcb_atom_t> states;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, xcb_window_t(widget.winId()),
                                                atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 1024),
                               nullptr);
    if (reply && reply->type == XCB_ATOM_ATOM) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            states.append(values[i]);
    }
    std::free(reply);
    xcb_disconnect(connection);
    return states;
}

QList<xcb_atom_t> exclusions() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const QList<xcb_atom_t> atoms{atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                  atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_disconnect(connection);
    return atoms;
}

bool hasExclusions(const QWidget& widget) {
    const QList<xcb_atom_t> states = windowStates(widget);
    for (const xcb_atom_t wanted : exclusions())
        if (!states.contains(wanted))
            return false;
    return true;
}

} // namespace

class TestActivationPolicy : public QObject {
    Q_OBJECT
private slots:
    void windowsShownBeforeStayInTheTaskbar() {
        QWidget before;
        before.resize(120, 80);
        before.show();
        QVERIFY(QTest::qWaitForWindowExposed(&before));
        QVERIFY(!hasExclusions(before));
    }

    void windowsShownAfterwardsStayOutOfTheTaskbar() {
        X11ActivationPolicy policy;
        QVERIFY(!policy.staysOutOfTaskbar());
        policy.stayOutOfTaskbar();
        QVERIFY(policy.staysOutOfTaskbar());

        QWidget settings;
        settings.setWindowTitle(QStringLiteral("Settings"));
        settings.setWindowFlag(Qt::WindowStaysOnTopHint); // a state of the toolkit's own beside ours
        settings.resize(200, 120);
        settings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&settings));
        QVERIFY(hasExclusions(settings));
        QVERIFY(windowStates(settings).size() >= 3);

        // Shown again after hiding: still out of the taskbar.
        settings.hide();
        settings.show();
        QVERIFY(QTest::qWaitForWindowExposed(&settings));
        QVERIFY(hasExclusions(settings));

        // Override-redirect windows are never listed; they are left alone.
        QWidget tooltip(nullptr, Qt::ToolTip);
        tooltip.resize(40, 20);
        tooltip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tooltip));
        QVERIFY(!hasExclusions(tooltip));
    }

    // A window marked for every desktop is mapped sticky, on desktop 0xFFFFFFFF.
    void panelsOnEveryDesktop() {
        X11ActivationPolicy policy;
        policy.stayOutOfTaskbar();
        QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        panel.resize(100, 30);
        panel.winId();
        panel.windowHandle()->setProperty(allDesktopsWindowProperty, true);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        QVERIFY(windowStates(panel).contains(atom(connection, "_NET_WM_STATE_STICKY")));
        xcb_get_property_reply_t* desktop = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, xcb_window_t(panel.winId()), atom(connection, "_NET_WM_DESKTOP"),
                             XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        QVERIFY(desktop && xcb_get_property_value_length(desktop) == 4);
        QCOMPARE(*static_cast<const uint32_t*>(xcb_get_property_value(desktop)), 0xFFFFFFFFu);
        std::free(desktop);

        QWidget other(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        other.resize(100, 30);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QVERIFY(!windowStates(other).contains(atom(connection, "_NET_WM_STATE_STICKY")));
        xcb_disconnect(connection);
    }
};

int main(int argc, char** argv) {
    PrivateXServer server;
    if (!server.isRunning()) {
        std::fputs("tst_ActivationPolicy: could not start Xvfb\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    TestActivationPolicy test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ActivationPolicy.moc"
