#include "platform/linux/QtScreens.h"

#include "platform/linux/XcbDisplayLayout.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <xcb/xcb.h>

namespace {

bool hasGuiApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// The display of a Qt screen: by name (a monitor's or an output's, as Qt names its screens),
// else by its pixel rectangle.
std::optional<quint32> displayIDOf(const QScreen& screen, const QList<XcbDisplay>& displays) {
    for (const XcbDisplay& display : displays)
        if (display.name == screen.name())
            return display.displayID;
    const QRect geometry = screen.geometry();
    const double ratio = screen.devicePixelRatio();
    const QRect pixels(QPoint(qRound(geometry.x() * ratio), qRound(geometry.y() * ratio)),
                       QSize(qRound(geometry.width() * ratio), qRound(geometry.height() * ratio)));
    for (const XcbDisplay& display : displays)
        if (display.pixelRect == pixels)
            return display.displayID;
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
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>())
            connection = x11->connection();
        // The displays as the capture backends read them, on Qt's own connection.
        QList<XcbDisplay> displays;
        if (connection)
            if (const xcb_setup_t* setup = xcb_get_setup(connection)) {
                xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
                if (it.rem > 0)
                    displays = XcbDisplayLayout::readDisplays(connection, it.data,
                                                              XcbDisplayLayout::randrLevel(connection));
            }
        for (QScreen* screen : ordered)
            displayIDs_.append(connection ? displayIDOf(*screen, displays) : std::nullopt);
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
