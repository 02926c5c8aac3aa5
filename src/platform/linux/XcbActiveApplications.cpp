#include "platform/linux/XcbActiveApplications.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

struct ReplyDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, ReplyDeleter>;

} // namespace

struct XcbActiveApplications::Connection {
    xcb_connection_t* handle = nullptr;
    xcb_window_t root = XCB_NONE;
    xcb_atom_t activeWindow = XCB_NONE;

    ~Connection() {
        if (handle)
            xcb_disconnect(handle);
    }
};

XcbActiveApplications::XcbActiveApplications() : connection_(std::make_unique<Connection>()) {
    int screenNumber = 0;
    xcb_connection_t* handle = xcb_connect(nullptr, &screenNumber);
    if (!handle || xcb_connection_has_error(handle)) {
        if (handle)
            xcb_disconnect(handle);
        return;
    }
    connection_->handle = handle;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(handle));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (screens.rem)
        connection_->root = screens.data->root;
    static const char name[] = "_NET_ACTIVE_WINDOW";
    const Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(handle, xcb_intern_atom(handle, 0, sizeof name - 1, name), nullptr));
    if (atom)
        connection_->activeWindow = atom->atom;
}

XcbActiveApplications::~XcbActiveApplications() = default;

std::optional<QString> XcbActiveApplications::unavailableReason() const {
    if (!connection_->handle)
        return QStringLiteral("no X server connection");
    if (connection_->root == XCB_NONE || connection_->activeWindow == XCB_NONE)
        return QStringLiteral("the X server names no active window");
    return std::nullopt;
}

std::optional<QString> XcbActiveApplications::classPart(const QByteArray& wmClass) {
    const QList<QByteArray> parts = wmClass.split('\0');
    const QByteArray part = parts.size() >= 2 && !parts.at(1).isEmpty() ? parts.at(1) : parts.value(0);
    const QString text = QString::fromUtf8(part).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<ApplicationIdentity> XcbActiveApplications::activeApp() const {
    if (unavailableReason())
        return std::nullopt;
    xcb_connection_t* c = connection_->handle;
    std::lock_guard lock(mutex_);
    const Reply<xcb_get_property_reply_t> active(xcb_get_property_reply(
        c, xcb_get_property(c, 0, connection_->root, connection_->activeWindow, XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    if (!active || xcb_get_property_value_length(active.get()) < int(sizeof(xcb_window_t)))
        return std::nullopt;
    const xcb_window_t window = *static_cast<const xcb_window_t*>(xcb_get_property_value(active.get()));
    if (window == XCB_NONE)
        return std::nullopt;
    const Reply<xcb_get_property_reply_t> wmClass(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
    if (!wmClass)
        return std::nullopt;
    const QByteArray data(static_cast<const char*>(xcb_get_property_value(wmClass.get())),
                          xcb_get_property_value_length(wmClass.get()));
    const auto identifier = classPart(data);
    if (!identifier)
        return std::nullopt;
    loadDesktopEntries();
    const auto it = names_.constFind(identifier->toLower());
    return ApplicationIdentity{*identifier, it == names_.cend() ? *identifier : *it};
}

std::optional<QString> XcbActiveApplications::displayName(const QString& identifier) const {
    std::lock_guard lock(mutex_);
    loadDesktopEntries();
    const auto it = names_.constFind(identifier.toLower());
    if (it == names_.cend())
        return std::nullopt;
    return *it;
}

XcbActiveApplications::DesktopEntry XcbActiveApplications::parseDesktopEntry(const QByteArray& contents) {
    DesktopEntry entry;
    bool inMainGroup = false;
    for (const QByteArray& rawLine : contents.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QString value = QString::fromUtf8(line.mid(equals + 1)).trimmed();
        if (value.isEmpty())
            continue;
        if (key == "Name" && !entry.name)
            entry.name = value;
        else if (key == "StartupWMClass" && !entry.startupWMClass)
            entry.startupWMClass = value;
    }
    return entry;
}

// Called with the mutex held.
void XcbActiveApplications::loadDesktopEntries() const {
    if (loaded_)
        return;
    loaded_ = true;
    // Earlier folders take precedence, as in the XDG lookup order.
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QDir dir(folder);
        for (const QString& fileName : dir.entryList({QStringLiteral("*.desktop")}, QDir::Files)) {
            QFile file(dir.filePath(fileName));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const DesktopEntry entry = parseDesktopEntry(file.read(1 << 20));
            if (!entry.name)
                continue;
            const QString base = fileName.chopped(8).toLower();
            QStringList keys{base, base.section(u'.', -1)};
            if (entry.startupWMClass)
                keys.prepend(entry.startupWMClass->toLower());
            for (const QString& key : keys)
                if (!key.isEmpty() && !names_.contains(key))
                    names_.insert(key, *entry.name);
        }
    }
}
