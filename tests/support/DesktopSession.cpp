#include "support/DesktopSession.h"

#include "platform/BuildInfo.h"
#include "platform/linux/FilePreferencesStore.h"
#include "support/PrivateXServer.h"
#include "support/WindowManagerSession.h"
#include "support/XTestInput.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sys/prctl.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

// Every child goes with the test program, however that ends.
void endWithParent(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

void endProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// A bus of the session's own: anyone may own and call anything, and nothing starts on
// demand unless asked (an activated accessibility bus would outlive the test).
QByteArray busConfiguration(const QString& socketFolder, bool activation) {
    QByteArray text = "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                      " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                      "<busconfig>\n  <type>session</type>\n  <listen>unix:dir=" +
                      socketFolder.toUtf8() + "</listen>\n  <auth>EXTERNAL</auth>\n";
    if (activation)
        text += "  <standard_session_servicedirs/>\n";
    text += "  <policy context=\"default\">\n    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
            "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n";
    return text;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return result;
}

QList<quint32> cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                         xcb_atom_t type) {
    QList<quint32> values;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 64), nullptr);
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply));
        values = QList<quint32>(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

QList<xcb_window_t> childrenOf(xcb_connection_t* connection, xcb_window_t window) {
    QList<xcb_window_t> children;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (tree) {
        const xcb_window_t* list = xcb_query_tree_children(tree);
        children = QList<xcb_window_t>(list, list + xcb_query_tree_children_length(tree));
    }
    std::free(tree);
    return children;
}

struct WindowState {
    bool viewable = false;
    bool overrideRedirect = false;
};

WindowState stateOf(xcb_connection_t* connection, xcb_window_t window) {
    WindowState state;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    if (attributes) {
        state.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        state.overrideRedirect = attributes->override_redirect;
    }
    std::free(attributes);
    return state;
}

// A window's area in root coordinates.
std::optional<QRect> rootGeometry(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window) {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
    std::optional<QRect> rect;
    if (geometry && origin)
        rect = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    std::free(geometry);
    std::free(origin);
    return rect;
}

} // namespace

struct DesktopSession::Connection {
    explicit Connection(const QByteArray& display) : connection(xcb_connect(display.constData(), nullptr)) {
        if (xcb_connection_has_error(connection))
            return;
        screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    }
    ~Connection() { xcb_disconnect(connection); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    bool isConnected() const { return screen != nullptr; }
    xcb_window_t root() const { return screen->root; }

    xcb_connection_t* connection = nullptr;
    xcb_screen_t* screen = nullptr;
};

DesktopSession::DesktopSession() : DesktopSession(Options()) {}

DesktopSession::DesktopSession(const Options& options) : programEnvironment_(options.programEnvironment) {
    if (!root_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    for (const char* folder : {"home", "config", "data", "state", "cache", "runtime"})
        QDir(root_.path()).mkpath(QString::fromLatin1(folder));
    QFile::setPermissions(root_.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    server_ = std::make_unique<PrivateXServer>(options.screen.toStdString());
    if (!server_->isRunning()) {
        error_ = QStringLiteral("Xvfb did not start");
        return;
    }
    processIds_ << server_->processId();
    for (const QStringList& monitor : options.monitors) {
        QProcess xrandr;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server_->display()));
        xrandr.setProcessEnvironment(environment);
        xrandr.start(QStringLiteral("xrandr"), QStringList{QStringLiteral("--setmonitor")} + monitor);
        if (!xrandr.waitForFinished(10000) || xrandr.exitStatus() != QProcess::NormalExit ||
            xrandr.exitCode() != 0) {
            error_ = QStringLiteral("xrandr could not set the monitor %1").arg(monitor.join(u' '));
            return;
        }
    }
    if (options.windowManager) {
        windowManager_ = std::make_unique<WindowManagerSession>();
        if (!windowManager_->isRunning()) {
            error_ = windowManager_->error();
            return;
        }
        processIds_ << windowManager_->processId();
    }
    if (!startBus(options.serviceActivation))
        return;
    if (options.tray == Tray::statusNotifierHost) {
        host_ = std::make_unique<StatusNotifierHost>(busAddress_);
        if (!host_->isReady()) {
            error_ = host_->error();
            return;
        }
    } else if (options.tray == Tray::xembed && !startXEmbedTray()) {
        return;
    }
    if (!writeDefaults(options.defaults))
        error_ = QStringLiteral("cannot write the program's user defaults");
}

DesktopSession::~DesktopSession() {
    stopProgram();
    endProcess(trayer_);
    host_.reset();
    input_.reset();
    painter_.reset();
    grabber_.reset();
    endProcess(bus_);
    windowManager_.reset();
    server_.reset();
}

bool DesktopSession::startBus(bool activation) {
    QFile config(root_.filePath(QStringLiteral("bus.conf")));
    if (!config.open(QIODevice::WriteOnly) || config.write(busConfiguration(root_.path(), activation)) < 0) {
        error_ = QStringLiteral("cannot write the bus configuration");
        return false;
    }
    config.close();
    endWithParent(bus_);
    bus_.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                QStringLiteral("--print-address=1")});
    if (!bus_.waitForStarted(5000)) {
        error_ = QStringLiteral("dbus-daemon did not start");
        return false;
    }
    processIds_ << bus_.processId();
    QByteArray line;
    while (!line.contains('\n') && bus_.waitForReadyRead(5000))
        line += bus_.readAllStandardOutput();
    busAddress_ = QString::fromUtf8(line).trimmed();
    if (busAddress_.isEmpty())
        error_ = QStringLiteral("dbus-daemon gave no address");
    return !busAddress_.isEmpty();
}

// trayer on the top edge; up once it owns the screen's tray selection.
bool DesktopSession::startXEmbedTray() {
    if (!server_ || !server_->isRunning() || trayer_.state() != QProcess::NotRunning)
        return false;
    trayer_.setProcessEnvironment(environment());
    trayer_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    endWithParent(trayer_);
    trayer_.start(QStringLiteral("trayer"),
                  {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                   QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                   QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--SetDockType"),
                   QStringLiteral("true"), QStringLiteral("--transparent"), QStringLiteral("false")});
    if (!trayer_.waitForStarted(5000)) {
        error_ = QStringLiteral("trayer did not start (is it installed?)");
        return false;
    }
    processIds_ << trayer_.processId();
    Connection probe(server_->display());
    if (!probe.isConnected()) {
        error_ = QStringLiteral("cannot reach the X server");
        return false;
    }
    const xcb_atom_t selection = atom(probe.connection, "_NET_SYSTEM_TRAY_S0");
    const bool owned = QTest::qWaitFor(
        [&] {
            xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
                probe.connection, xcb_get_selection_owner(probe.connection, selection), nullptr);
            const bool found = owner && owner->owner != XCB_WINDOW_NONE;
            std::free(owner);
            return found || trayer_.state() == QProcess::NotRunning;
        },
        10000);
    if (!owned || trayer_.state() == QProcess::NotRunning) {
        error_ = QStringLiteral("trayer did not take the tray");
        return false;
    }
    return true;
}

QString DesktopSession::home() const {
    return root_.filePath(QStringLiteral("home"));
}

QString DesktopSession::configHome() const {
    return root_.filePath(QStringLiteral("config"));
}

QString DesktopSession::dataHome() const {
    return root_.filePath(QStringLiteral("data"));
}

QString DesktopSession::stateHome() const {
    return root_.filePath(QStringLiteral("state"));
}

QString DesktopSession::capturesFolder() const {
    return home() + QStringLiteral("/Pictures/Brenza");
}

QProcessEnvironment DesktopSession::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Nothing of a desktop the test may run in reaches the program.
    for (const char* name :
         {"WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
          "QT_QPA_PLATFORMTHEME", "SESSION_MANAGER", "AT_SPI_BUS_ADDRESS", "XAUTHORITY"})
        env.remove(QString::fromLatin1(name));
    if (server_)
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server_->display()));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), home());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    env.insert(QStringLiteral("XDG_STATE_HOME"), stateHome());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), root_.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root_.filePath(QStringLiteral("runtime")));
    return env;
}

bool DesktopSession::writeDefaults(const QVariantMap& values) {
    const QString folder = configHome() + QLatin1Char('/') + BuildInfo::applicationID().value_or("app.tovra");
    if (!QDir().mkpath(folder))
        return false;
    const QString path = folder + QStringLiteral("/defaults.json");
    QVariantMap merged;
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly))
        merged = FilePreferencesStore::decode(existing.readAll()).value_or(QVariantMap());
    existing.close();
    for (auto it = values.begin(); it != values.end(); ++it)
        merged.insert(it.key(), it.value());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(FilePreferencesStore::encode(merged)) >= 0 &&
           file.commit();
}

bool DesktopSession::grabKeyAsAnotherClient(quint32 keysym, quint16 modifiers) {
    if (!server_ || !server_->isRunning())
        return false;
    if (!grabber_)
        grabber_ = std::make_unique<Connection>(server_->display());
    if (!grabber_->isConnected())
        return false;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(grabber_->connection);
    xcb_keycode_t* codes = symbols ? xcb_key_symbols_get_keycode(symbols, keysym) : nullptr;
    bool grabbed = false;
    if (codes && codes[0] != XCB_NO_SYMBOL) {
        xcb_generic_error_t* error = xcb_request_check(
            grabber_->connection, xcb_grab_key_checked(grabber_->connection, 0, grabber_->root(), modifiers,
                                                       codes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        grabbed = error == nullptr;
        std::free(error);
    }
    std::free(codes);
    if (symbols)
        xcb_key_symbols_free(symbols);
    return grabbed;
}

bool DesktopSession::startProgram(const QString& executable, const QStringList& arguments,
                                  int timeoutMilliseconds) {
    if (!isReady() || program_.state() != QProcess::NotRunning)
        return false;
    QProcessEnvironment env = environment();
    for (auto it = programEnvironment_.cbegin(); it != programEnvironment_.cend(); ++it)
        env.insert(it.key(), it.value());
    program_.setProcessEnvironment(env);
    endWithParent(program_);
    program_.start(executable, arguments);
    if (!program_.waitForStarted(10000)) {
        error_ = executable + QStringLiteral(" did not start");
        return false;
    }
    processIds_ << program_.processId();
    const bool launched = QTest::qWaitFor(
        [&] {
            programErrors_ += program_.readAllStandardError();
            return launchLog().contains(QStringLiteral("brenza: launch complete")) ||
                   program_.state() == QProcess::NotRunning;
        },
        timeoutMilliseconds);
    if (!launched || program_.state() == QProcess::NotRunning) {
        error_ = QStringLiteral("the program did not complete its launch: ") +
                 QString::fromUtf8(programErrors_.right(2000));
        return false;
    }
    if (host_) {
        item_ = host_->waitForItem(timeoutMilliseconds);
        if (!item_) {
            error_ = QStringLiteral("the program registered no tray item");
            return false;
        }
    }
    return true;
}

QString DesktopSession::launchLog() const {
    QFile file(stateHome() + QStringLiteral("/Brenza/launch.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

std::optional<int> DesktopSession::waitForProgramExit(int timeoutMilliseconds) {
    if (program_.state() != QProcess::NotRunning && !program_.waitForFinished(timeoutMilliseconds))
        return std::nullopt;
    programErrors_ += program_.readAllStandardError();
    if (program_.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return program_.exitCode();
}

QByteArray DesktopSession::programErrors() {
    programErrors_ += program_.readAllStandardError();
    return programErrors_;
}

void DesktopSession::stopProgram() {
    if (program_.state() == QProcess::NotRunning)
        return;
    ::kill(static_cast<pid_t>(program_.processId()), SIGTERM);
    if (!program_.waitForFinished(20000)) {
        program_.kill();
        program_.waitForFinished(5000);
    }
}

std::optional<DBusMenuEntry> DesktopSession::trayMenu(QString* error) {
    if (!host_ || !item_) {
        if (error)
            *error = QStringLiteral("no tray item");
        return std::nullopt;
    }
    return host_->menu(*item_, error);
}

bool DesktopSession::clickTrayMenu(const QString& label, QString* error) {
    const std::optional<DBusMenuEntry> menu = trayMenu(error);
    if (!menu)
        return false;
    const DBusMenuEntry* entry = menu->find(label);
    if (!entry) {
        if (error)
            *error = QStringLiteral("no menu entry reads ") + label;
        return false;
    }
    return host_->click(*item_, entry->id, error);
}

XTestInput& DesktopSession::input() {
    if (!input_)
        input_ = std::make_unique<XTestInput>();
    return *input_;
}

std::optional<QRect> DesktopSession::xembedIconGeometry() const {
    if (!server_ || program_.state() == QProcess::NotRunning)
        return std::nullopt;
    Connection probe(server_->display());
    if (!probe.isConnected())
        return std::nullopt;
    const xcb_atom_t pidAtom = atom(probe.connection, "_NET_WM_PID");
    const quint32 pid = quint32(program_.processId());
    // The program's window that is mapped somewhere below the tray, not on the root.
    std::function<std::optional<QRect>(xcb_window_t, int)> search = [&](xcb_window_t parent, int depth) {
        for (const xcb_window_t window : childrenOf(probe.connection, parent)) {
            if (depth > 0 &&
                cardinals(probe.connection, window, pidAtom, XCB_ATOM_CARDINAL).value(0) == pid &&
                stateOf(probe.connection, window).viewable)
                return rootGeometry(probe.connection, probe.root(), window);
            if (const auto below = search(window, depth + 1))
                return below;
        }
        return std::optional<QRect>();
    };
    return search(probe.root(), 0);
}

QList<QRect> DesktopSession::programOverrideRedirectWindows() const {
    QList<QRect> rects;
    if (!server_ || program_.state() == QProcess::NotRunning)
        return rects;
    Connection probe(server_->display());
    if (!probe.isConnected())
        return rects;
    const xcb_atom_t pidAtom = atom(probe.connection, "_NET_WM_PID");
    const quint32 pid = quint32(program_.processId());
    for (const xcb_window_t window : childrenOf(probe.connection, probe.root())) {
        const WindowState state = stateOf(probe.connection, window);
        if (!state.viewable || !state.overrideRedirect)
            continue;
        if (cardinals(probe.connection, window, pidAtom, XCB_ATOM_CARDINAL).value(0) != pid)
            continue;
        if (const auto rect = rootGeometry(probe.connection, probe.root(), window))
            rects << *rect;
    }
    return rects;
}

std::optional<DesktopSession::ManagedWindow> DesktopSession::shownWindow(const QString& title) const {
    for (const ManagedWindow& window : programWindows())
        if (window.viewable && window.title == title)
            return window;
    return std::nullopt;
}

QList<DesktopSession::ManagedWindow> DesktopSession::programWindows() const {
    QList<ManagedWindow> windows;
    if (!server_ || program_.state() == QProcess::NotRunning)
        return windows;
    Connection probe(server_->display());
    if (!probe.isConnected())
        return windows;
    xcb_connection_t* c = probe.connection;
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
    const xcb_atom_t typeAtom = atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t nameAtom = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const quint32 pid = quint32(program_.processId());
    for (const quint32 window : cardinals(c, probe.root(), atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW)) {
        if (cardinals(c, window, pidAtom, XCB_ATOM_CARDINAL).value(0) != pid)
            continue;
        ManagedWindow managed;
        managed.id = window;
        managed.viewable = stateOf(c, window).viewable;
        managed.client = rootGeometry(c, probe.root(), window).value_or(QRect());
        managed.transientFor = cardinals(c, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW).value(0);
        xcb_get_property_reply_t* name =
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, nameAtom, utf8, 0, 1024), nullptr);
        if (name)
            managed.title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name)),
                                              xcb_get_property_value_length(name));
        std::free(name);
        const auto atomNames = [c](const QList<quint32>& atoms) {
            QStringList names;
            for (const quint32 each : atoms) {
                xcb_get_atom_name_reply_t* name =
                    xcb_get_atom_name_reply(c, xcb_get_atom_name(c, each), nullptr);
                if (name)
                    names << QString::fromLatin1(xcb_get_atom_name_name(name),
                                                 xcb_get_atom_name_name_length(name));
                std::free(name);
            }
            return names;
        };
        managed.types = atomNames(cardinals(c, window, typeAtom, XCB_ATOM_ATOM));
        managed.states = atomNames(cardinals(c, window, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM));
        windows << managed;
    }
    return windows;
}

quint32 DesktopSession::activeWindow() const {
    if (!server_ || !server_->isRunning())
        return 0;
    Connection probe(server_->display());
    if (!probe.isConnected())
        return 0;
    return cardinals(probe.connection, probe.root(), atom(probe.connection, "_NET_ACTIVE_WINDOW"),
                     XCB_ATOM_WINDOW)
        .value(0);
}

bool DesktopSession::keyboardGrabbed() const {
    if (!server_ || !server_->isRunning())
        return false;
    Connection probe(server_->display());
    if (!probe.isConnected())
        return false;
    xcb_connection_t* c = probe.connection;
    // Only a grab of our own can be refused for another one; ours is let go at once.
    xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 0, probe.root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr);
    const bool held = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS) {
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        xcb_flush(c);
    }
    std::free(reply);
    return held;
}

QVariantMap DesktopSession::readDefaults() const {
    QFile file(configHome() + QLatin1Char('/') + BuildInfo::applicationID().value_or("app.tovra") +
               QStringLiteral("/defaults.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return FilePreferencesStore::decode(file.readAll()).value_or(QVariantMap());
}

std::optional<QRect> DesktopSession::programPopupMenu() const {
    const QRect screen = screenRect();
    for (const QRect& rect : programOverrideRedirectWindows())
        if (rect != screen)
            return rect;
    return std::nullopt;
}

QRect DesktopSession::screenRect() const {
    if (!server_ || !server_->isRunning())
        return {};
    Connection probe(server_->display());
    if (!probe.isConnected())
        return {};
    return QRect(0, 0, probe.screen->width_in_pixels, probe.screen->height_in_pixels);
}

std::optional<QRect> DesktopSession::showImageWindow(const QImage& image, QPoint topLeft) {
    if (!server_ || !server_->isRunning() || image.isNull())
        return std::nullopt;
    if (!painter_)
        painter_ = std::make_unique<Connection>(server_->display());
    if (!painter_->isConnected() || painter_->screen->root_depth != 24)
        return std::nullopt;
    xcb_connection_t* c = painter_->connection;
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    const quint16 width = quint16(pixels.width());
    const quint16 height = quint16(pixels.height());
    // The server paints the window from this pixmap by itself: no client has to answer exposures.
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, 24, pixmap, painter_->root(), width, height);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    const qsizetype stride = qsizetype(width) * 4;
    const int rowsPerRequest = std::max<int>(1, int((xcb_get_maximum_request_length(c) * 4 - 64) / stride));
    for (int y = 0; y < height; y += rowsPerRequest) {
        const int rows = std::min<int>(rowsPerRequest, height - y);
        QByteArray strip;
        strip.reserve(stride * rows);
        for (int row = y; row < y + rows; ++row)
            strip.append(reinterpret_cast<const char*>(pixels.constScanLine(row)), stride);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, width, quint16(rows), 0, qint16(y), 0, 24,
                      quint32(strip.size()), reinterpret_cast<const quint8*>(strip.constData()));
    }
    xcb_free_gc(c, gc);
    const xcb_window_t window = xcb_generate_id(c);
    const quint32 values[] = {pixmap};
    xcb_create_window(c, 24, window, painter_->root(), qint16(topLeft.x()), qint16(topLeft.y()), width,
                      height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, painter_->screen->root_visual,
                      XCB_CW_BACK_PIXMAP, values);
    xcb_free_pixmap(c, pixmap);
    // Placed where asked, of a fixed size (WM_NORMAL_HINTS: user position, program size, min and max).
    quint32 hints[18] = {};
    hints[0] = 1 | 8 | 16 | 32;
    hints[1] = quint32(topLeft.x());
    hints[2] = quint32(topLeft.y());
    hints[3] = hints[5] = hints[7] = width;
    hints[4] = hints[6] = hints[8] = height;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS,
                        32, 18, hints);
    const char title[] = "Test image";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof title - 1, title);
    xcb_map_window(c, window);
    xcb_flush(c);
    const bool shown = QTest::qWaitFor([&] { return stateOf(c, window).viewable; }, 10000);
    if (!shown)
        return std::nullopt;
    // The window manager may still be settling its frame.
    QTest::qWait(200);
    return rootGeometry(c, painter_->root(), window);
}

QImage DesktopSession::grabScreen(const QRect& rect) const {
    if (!server_ || !server_->isRunning())
        return {};
    Connection probe(server_->display());
    if (!probe.isConnected() || probe.screen->root_depth != 24)
        return {};
    // The part of the rectangle on the screen: the server refuses areas beyond it.
    const QRect screen(0, 0, probe.screen->width_in_pixels, probe.screen->height_in_pixels);
    const QRect area = rect.isEmpty() ? screen : rect.intersected(screen);
    if (area.isEmpty())
        return {};
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        probe.connection,
        xcb_get_image(probe.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, probe.root(), qint16(area.x()),
                      qint16(area.y()), quint16(area.width()), quint16(area.height()), ~0u),
        nullptr);
    QImage image;
    if (reply && xcb_get_image_data_length(reply) >= area.width() * area.height() * 4)
        image = QImage(xcb_get_image_data(reply), area.width(), area.height(), area.width() * 4,
                       QImage::Format_RGB32)
                    .copy();
    std::free(reply);
    return image;
}

QByteArray DesktopSession::clipboard(const QString& mimeType) const {
    QProcess xclip;
    xclip.setProcessEnvironment(environment());
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-t"), mimeType, QStringLiteral("-o")});
    if (!xclip.waitForFinished(10000)) {
        xclip.kill();
        xclip.waitForFinished(2000);
        return {};
    }
    return xclip.exitStatus() == QProcess::NormalExit && xclip.exitCode() == 0 ? xclip.readAllStandardOutput()
                                                                               : QByteArray();
}

QList<qint64> DesktopSession::processIds() const {
    return processIds_;
}
