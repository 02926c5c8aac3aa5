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

// A window manager holds the screen's manager selection while it runs; the X server gives
// it up when the manager's connection goes. (The check window it names on the root stays
// named after the manager ended, so a test run after another on the same display would
// take the last one's name for a manager that has not come up yet.)
bool managerPresent() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const char name[] = "WM_S0";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    bool present = false;
    if (atom && atom->atom != XCB_ATOM_NONE) {
        xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
        present = owner && owner->owner != XCB_NONE;
        free(owner);
    }
    free(atom);
    xcb_disconnect(connection);
    return present;
}

// Whether the window manager takes a window that asks to be mapped: it maps it inside a
// frame of its own. It takes the selection before it handles requests, and a map request
// that comes in between is dropped: a window shown then would stay unmapped. So a probe
// window asks until it is mapped in a frame.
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
            if (mapped) {
                xcb_query_tree_reply_t* tree =
                    xcb_query_tree_reply(connection, xcb_query_tree(connection, probe), nullptr);
                mapped = tree && tree->parent != root;
                free(tree);
            }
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
