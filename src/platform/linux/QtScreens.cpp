#include "platform/linux/QtScreens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <xcb/randr.h>
#include <xcb/xcb.h>

namespace {

bool hasGuiApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

template <typename T> using Reply = std::unique_ptr<T, decltype(&free)>;
template <typename T> Reply<T> reply(T* value) {
    return Reply<T>(value, &free);
}

struct Output {
    quint32 id;
    QString name;
    QRect pixels;
};

// The connected RandR outputs with a mode, on Qt's own connection.
QList<Output> randrOutputs(xcb_connection_t* connection, xcb_window_t root) {
    QList<Output> outputs;
    auto resources = reply(xcb_randr_get_screen_resources_current_reply(
        connection, xcb_randr_get_screen_resources_current(connection, root), nullptr));
    if (!resources)
        return outputs;
    const xcb_randr_output_t* ids = xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    for (int i = 0; i < count; ++i) {
        auto info = reply(xcb_randr_get_output_info_reply(
            connection, xcb_randr_get_output_info(connection, ids[i], resources->config_timestamp), nullptr));
        if (!info || info->crtc == XCB_NONE || info->connection != XCB_RANDR_CONNECTION_CONNECTED)
            continue;
        auto crtc = reply(xcb_randr_get_crtc_info_reply(
            connection, xcb_randr_get_crtc_info(connection, info->crtc, resources->config_timestamp),
            nullptr));
        if (!crtc || crtc->width == 0 || crtc->height == 0)
            continue;
        const QString name =
            QString::fromUtf8(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
                              xcb_randr_get_output_info_name_length(info.get()));
        outputs.append({ids[i], name, QRect(crtc->x, crtc->y, crtc->width, crtc->height)});
    }
    return outputs;
}

// The output of a Qt screen: by name, else by its pixel rectangle; the root window stands
// for the one display of a server without RandR outputs, as the capture backends name it.
std::optional<quint32> displayIDOf(const QScreen& screen, const QList<Output>& outputs, xcb_window_t root,
                                   qsizetype screenCount) {
    for (const Output& output : outputs)
        if (output.name == screen.name())
            return output.id;
    const QRect geometry = screen.geometry();
    const double ratio = screen.devicePixelRatio();
    const QRect pixels(QPoint(qRound(geometry.x() * ratio), qRound(geometry.y() * ratio)),
                       QSize(qRound(geometry.width() * ratio), qRound(geometry.height() * ratio)));
    for (const Output& output : outputs)
        if (output.pixels == pixels)
            return output.id;
    if (outputs.isEmpty() && screenCount == 1 && root != XCB_WINDOW_NONE)
        return root;
    return std::nullopt;
}

} // namespace

QList<ScreenDescription> QtScreens::screens() const {
    QList<ScreenDescription> result;
    if (!hasGuiApplication())
        return result;
    const QRectF primary = primaryQtGeometry();
    QList<QScreen*> ordered = QGuiApplication::screens();
    if (QScreen* first = QGuiApplication::primaryScreen()) {
        ordered.removeAll(first);
        ordered.prepend(first);
    }
    // The arrangement as Qt has it; the identifiers are read again when it changes.
    QString arrangement;
    for (QScreen* screen : ordered) {
        const QRect g = screen->geometry();
        arrangement += QStringLiteral("%1 %2 %3 %4 %5 %6;")
                           .arg(screen->name())
                           .arg(g.x())
                           .arg(g.y())
                           .arg(g.width())
                           .arg(g.height())
                           .arg(screen->devicePixelRatio());
    }
    QMutexLocker lock(&mutex_);
    if (arrangement != arrangement_) {
        displayIDs_.clear();
        xcb_connection_t* connection = nullptr;
        xcb_window_t root = XCB_WINDOW_NONE;
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>())
            connection = x11->connection();
        QList<Output> outputs;
        if (connection) {
            if (const xcb_setup_t* setup = xcb_get_setup(connection)) {
                xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
                if (it.rem > 0)
                    root = it.data->root;
            }
            if (root != XCB_WINDOW_NONE)
                outputs = randrOutputs(connection, root);
        }
        for (QScreen* screen : ordered)
            displayIDs_.append(connection ? displayIDOf(*screen, outputs, root, ordered.size())
                                          : std::nullopt);
        arrangement_ = arrangement;
    }
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        QScreen* screen = ordered.at(i);
        result.append({ScreenCoordinates::fromQt(QRectF(screen->geometry()), primary),
                       ScreenCoordinates::fromQt(QRectF(screen->availableGeometry()), primary),
                       screen->devicePixelRatio(), screen->name(), displayIDs_.value(i)});
    }
    return result;
}

QPointF QtScreens::pointerLocation() const {
    if (!hasGuiApplication())
        return {};
    return fromQt(QPointF(QCursor::pos()));
}

QRectF QtScreens::primaryQtGeometry() const {
    if (!hasGuiApplication())
        return {};
    QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? QRectF(primary->geometry()) : QRectF();
}

bool QtScreens::isCompositing() const {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return false;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return false;
    xcb_connection_t* connection = x11->connection();
    // A compositing manager owns the selection _NET_WM_CM_S<n> of the screen it manages.
    static constexpr char name[] = "_NET_WM_CM_S0";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof(name) - 1, name), nullptr),
        &free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

void QtScreens::observeChanges(QObject* context, std::function<void()> handler) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || !context)
        return;
    auto shared = std::make_shared<std::function<void()>>(std::move(handler));
    const auto watch = [context, shared](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, context, [shared] { (*shared)(); });
        QObject::connect(screen, &QScreen::availableGeometryChanged, context, [shared] { (*shared)(); });
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    QObject::connect(app, &QGuiApplication::screenAdded, context, [watch, shared](QScreen* screen) {
        watch(screen);
        (*shared)();
    });
    // A removed screen is still listed while the signal runs: the handler reads the
    // displays once the removal is done.
    QObject::connect(
        app, &QGuiApplication::screenRemoved, context, [shared] { (*shared)(); }, Qt::QueuedConnection);
    QObject::connect(app, &QGuiApplication::primaryScreenChanged, context, [shared] { (*shared)(); });
}
