#include "support/WindowManagerSession.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// New windows take the focus; no key bindings; nothing bound over windows (a binding in
// the frame or client context grabs the button there, and the presses then never reach
// the window); so nothing bound to Alt either.
constexpr char config[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <keyboard></keyboard>
  <mouse>
    <context name="Titlebar">
      <mousebind button="Left" action="Drag"><action name="Move"/></mousebind>
    </context>
  </mouse>
</openbox_config>
)";

// A window manager that follows the desktop conventions names its check window on the root.
bool managerPresent() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, std::strlen(name), name), nullptr);
    bool present = false;
    if (atom && atom->atom != XCB_ATOM_NONE) {
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        present = property && xcb_get_property_value_length(property) == 4;
        free(property);
    }
    free(atom);
    xcb_disconnect(connection);
    return present;
}

// Whether the window manager maps a window that asks for it. It names its check window
// before it handles requests, and a map request that comes in between is dropped: a window
// shown then would stay unmapped. So a probe window asks until it is mapped.
bool managesNewWindows(int timeoutMs) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_window_t probe = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, root, -40, -40, 8, 8, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    bool mapped = false;
    QElapsedTimer timer;
    timer.start();
    while (!mapped && timer.elapsed() < timeoutMs) {
        xcb_map_window(connection, probe);
        for (int wait = 0; wait < 10 && !mapped; ++wait) {
            ::usleep(20000);
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, probe), nullptr);
            mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attributes);
        }
    }
    xcb_destroy_window(connection, probe);
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    return mapped;
}

} // namespace

WindowManagerSession::WindowManagerSession() {
    if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) {
        error_ = QStringLiteral("openbox is not installed");
        return;
    }
    const QString path = dir_.filePath(QStringLiteral("rc.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(config) < 0) {
        error_ = QStringLiteral("cannot write the openbox configuration");
        return;
    }
    file.close();
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Goes with the test program, however that ends.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // On a loaded machine openbox now and then fails to open a display that has just come
    // up, and ends: it gets another try.
    for (int attempt = 0; attempt < 3; ++attempt) {
        process_.start(QStringLiteral("openbox"),
                       {QStringLiteral("--config-file"), path, QStringLiteral("--sm-disable")});
        if (!process_.waitForStarted(5000)) {
            error_ = QStringLiteral("openbox did not start");
            return;
        }
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 15000) {
            if (managerPresent()) {
                running_ = managesNewWindows(10000);
                if (!running_)
                    error_ = QStringLiteral("openbox did not map a new window");
                return;
            }
            if (process_.waitForFinished(20) || process_.state() == QProcess::NotRunning)
                break;
        }
        if (process_.state() != QProcess::NotRunning) {
            error_ = QStringLiteral("openbox did not take the screen");
            return;
        }
        error_ =
            QStringLiteral("openbox ended (exit code %1) before it took the screen").arg(process_.exitCode());
    }
}

WindowManagerSession::~WindowManagerSession() {
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}
