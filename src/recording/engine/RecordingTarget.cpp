#include "recording/engine/RecordingTarget.h"

#include "platform/CaptureDisplays.h"
#include "platform/WindowServer.h"
#include "recording/engine/RecordingSupport.h"

#include <cmath>

namespace {

// Origin rounded down, far edges rounded up, to whole points.
QRectF integral(const QRectF& r) {
    const double left = std::floor(r.left());
    const double top = std::floor(r.top());
    return {left, top, std::ceil(r.right()) - left, std::ceil(r.bottom()) - top};
}

// Left and bottom edges in, right and top edges out.
bool contains(const QRectF& frame, const QPointF& p) {
    return p.x() >= frame.left() && p.x() < frame.right() && p.y() >= frame.top() && p.y() < frame.bottom();
}

// A pointer location in a display: y up, so the bottom edge is out and the top edge in (the
// pointer on the top row of pixels reads the frame's maximum y).
bool pointerIn(const QRectF& frame, const QPointF& p) {
    return p.x() >= frame.left() && p.x() < frame.right() && p.y() > frame.top() && p.y() <= frame.bottom();
}

std::optional<CaptureScreen> screenOfRect(const QList<CaptureScreen>& screens, const QRectF& r) {
    // A rectangle that is not finite would reach the stream as a crop of no size.
    if (!std::isfinite(r.left()) || !std::isfinite(r.top()) || !std::isfinite(r.width()) ||
        !std::isfinite(r.height()))
        return std::nullopt;
    const QPointF centre = r.center();
    for (const CaptureScreen& screen : screens)
        if (contains(screen.frame, centre))
            return screen;
    for (const CaptureScreen& screen : screens)
        if (screen.frame.intersects(r))
            return screen;
    return std::nullopt;
}

// The primary display's height, the flip between the window list's y-down space and
// global screen space.
double mainDisplayHeight(const QList<CaptureScreen>& screens) {
    if (screens.isEmpty())
        return 0;
    if (screens.first().frame.height() > 0)
        return screens.first().frame.height();
    for (const CaptureScreen& screen : screens)
        if (screen.frame.topLeft() == QPointF(0, 0))
            return screen.frame.height();
    return screens.first().frame.height();
}

} // namespace

quint32 RecordingTarget::displayID() const {
    if (const Display* display = asDisplay())
        return display->id;
    return std::get<Window>(value_).displayID;
}

double RecordingTarget::scale() const {
    return std::visit([](const auto& target) { return target.scale; }, value_);
}

QRectF RecordingTarget::screenRect() const {
    return std::visit([](const auto& target) { return target.screenRect; }, value_);
}

bool RecordingTarget::isMovableRegion() const {
    const Display* display = asDisplay();
    return display && display->sourceRect.has_value();
}

RecordingTarget RecordingTarget::overridingScale(double scale) const {
    RecordingTarget copy = *this;
    std::visit([scale](auto& target) { target.scale = scale; }, copy.value_);
    return copy;
}

RecordingTarget RecordingTarget::repositioned(const QRectF& sourceRect, const QRectF& screenRect) const {
    RecordingTarget copy = *this;
    std::visit(
        [&](auto& target) {
            target.sourceRect = sourceRect;
            target.screenRect = screenRect;
        },
        copy.value_);
    return copy;
}

std::optional<RecordingTarget> RecordingTarget::displayUnderCursor(const CaptureDisplays& displays) {
    const QList<CaptureScreen> screens = displays.screens();
    const QPointF pointer = displays.pointerLocation();
    std::optional<CaptureScreen> chosen;
    for (const CaptureScreen& screen : screens)
        if (pointerIn(screen.frame, pointer)) {
            chosen = screen;
            break;
        }
    if (!chosen && !screens.isEmpty())
        chosen = screens.first();
    if (!chosen || !chosen->displayID)
        return std::nullopt;
    const double scale = nativeScale(*chosen->displayID, chosen->backingScale, displays);
    return RecordingTarget(Display{*chosen->displayID, scale, std::nullopt, chosen->frame});
}

std::optional<RecordingTarget> RecordingTarget::window(quint32 id, const QRectF& globalRect,
                                                       const CaptureDisplays& displays) {
    const QRectF r = integral(globalRect);
    const auto screen = screenOfRect(displays.screens(), r);
    if (!screen || !screen->displayID)
        return std::nullopt;
    const double scale = nativeScale(*screen->displayID, screen->backingScale, displays);
    return RecordingTarget(
        Window{id, scale, *screen->displayID, RecordingGeometry::sourceRect(r, screen->frame), r});
}

std::optional<RecordingTarget> RecordingTarget::region(const QRectF& globalRect,
                                                       const CaptureDisplays& displays) {
    const QRectF r = integral(globalRect);
    const auto screen = screenOfRect(displays.screens(), r);
    if (!screen || !screen->displayID)
        return std::nullopt;
    const double scale = nativeScale(*screen->displayID, screen->backingScale, displays);
    return RecordingTarget(
        Display{*screen->displayID, scale, RecordingGeometry::sourceRect(r, screen->frame), r});
}

std::optional<QRectF> RecordingTarget::windowScreenRect(quint32 id, WindowServer& windows,
                                                        const CaptureDisplays& displays) {
    const double height = mainDisplayHeight(displays.screens());
    // Without a display there is no space to place the window in.
    if (!(height > 0))
        return std::nullopt;
    for (const WindowListEntry& entry : windows.windowList()) {
        if (entry.number != qint64(id))
            continue;
        if (!entry.bounds)
            return std::nullopt;
        const QRectF& b = *entry.bounds;
        return QRectF(b.left(), height - b.bottom(), b.width(), b.height());
    }
    return std::nullopt;
}

double RecordingTarget::nativeScale(quint32 displayID, double fallback, const CaptureDisplays& displays) {
    const auto pixelWidth = displays.modePixelWidth(displayID);
    if (!pixelWidth)
        return fallback;
    for (const CaptureScreen& screen : displays.screens()) {
        if (screen.displayID != displayID)
            continue;
        const double pointWidth = screen.frame.width();
        if (!(pointWidth >= 1))
            return fallback;
        const double ratio = *pixelWidth / pointWidth;
        return ratio > 0 ? ratio : fallback;
    }
    return fallback;
}
