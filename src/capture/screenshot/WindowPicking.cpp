#include "capture/screenshot/WindowPicking.h"

#include "platform/CaptureDisplays.h"
#include "screen/CaptureChromeRegistry.h"
#include "screen/CaptureChromeWindow.h"
#include "screen/DisplaySpanningOverlays.h"
#include "shared/ui/CaptureProcessVisibility.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 maximumNumber = qint64(std::numeric_limits<quint32>::max());

bool isFinite(const QRectF& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

const CaptureScreen* firstAtOrigin(const QList<CaptureScreen>& screens) {
    for (const CaptureScreen& screen : screens)
        if (screen.frame.topLeft() == QPointF(0, 0))
            return &screen;
    return nullptr;
}

} // namespace

double WindowPicking::primaryScreenHeight(const QList<CaptureScreen>& screens) {
    if (const CaptureScreen* origin = firstAtOrigin(screens))
        return origin->frame.height();
    return screens.isEmpty() ? 0 : screens.first().frame.height();
}

double WindowPicking::primaryDisplayHeight(const QList<CaptureScreen>& screens) {
    // The primary display comes first; a display list that cannot size it falls back
    // to the display at the origin of the global space.
    if (!screens.isEmpty() && screens.first().frame.height() > 0)
        return screens.first().frame.height();
    return primaryScreenHeight(screens);
}

QSet<quint32> WindowPicking::pickableOwnWindows(const QList<QWidget*>& topLevels,
                                                const CaptureChromeRegistry& chrome) {
    QSet<quint32> result;
    for (QWidget* widget : topLevels) {
        if (!widget || !widget->isWindow() || !widget->isVisible())
            continue;
        if (dynamic_cast<const CaptureChromeWindow*>(widget) || chrome.contains(widget))
            continue;
        if (CaptureProcessVisibility::sharingType(widget) == WindowSharingType::none)
            continue;
        // The existing native window only: asking for one would create it.
        const WId id = widget->internalWinId();
        if (id >= 1 && quint64(id) <= quint64(maximumNumber))
            result.insert(quint32(id));
    }
    return result;
}

QSet<quint32> WindowPicking::pickableOwnWindows(const CaptureChromeRegistry& chrome) {
    return pickableOwnWindows(QApplication::topLevelWidgets(), chrome);
}

QList<PickableWindow> WindowPicking::onScreenWindowRects(const QRectF& overlayFrame,
                                                         const QList<WindowListEntry>& list,
                                                         const Context& context) {
    QList<PickableWindow> result;
    const double H = context.mainDisplayHeight;
    if (!(H > 0) || !std::isfinite(H))
        return result;
    const QRectF bounds(0, 0, overlayFrame.width(), overlayFrame.height());
    for (const WindowListEntry& entry : list) {
        if (!entry.layer || *entry.layer < 0 || *entry.layer >= WindowLevels::screenSaver)
            continue;
        // A window whose process nobody can tell is offered without an owner.
        if (entry.ownerPID && (*entry.ownerPID < std::numeric_limits<qint32>::min() ||
                               *entry.ownerPID > std::numeric_limits<qint32>::max()))
            continue;
        if (entry.alpha && !(*entry.alpha > transparentAlpha))
            continue;
        if (!entry.number || *entry.number < 0 || *entry.number > maximumNumber)
            continue;
        const quint32 number = quint32(*entry.number);
        if (entry.ownerPID == context.ownPID && !context.pickableOwnWindows.contains(number))
            continue;
        if (!entry.bounds || !isFinite(*entry.bounds) || entry.bounds->width() < 0 ||
            entry.bounds->height() < 0)
            continue;
        const QRectF& b = *entry.bounds;
        // Full-display windows above normal ones are overlays of other utilities (ours
        // included); a maximised normal window is still offered.
        if (*entry.layer != WindowLevels::normal &&
            DisplaySpanningOverlays::spans(b, context.activeDisplayBounds))
            continue;
        // Below, rectangles are y-up: a QRectF's y() is its minimum y.
        const QRectF global(b.x(), H - b.bottom(), b.width(), b.height());
        const QRectF full(global.x() - overlayFrame.x(), global.y() - overlayFrame.y(), b.width(),
                          b.height());
        const QRectF clipped = full.intersected(bounds);
        if (clipped.width() < minimumSide || clipped.height() < minimumSide)
            continue;
        result.append({number, qint32(entry.ownerPID.value_or(PickableWindow::unknownOwner)), clipped, full});
    }
    return result;
}

WindowPicking::Context WindowPicking::currentContext(CaptureDisplays& displays,
                                                     const CaptureChromeRegistry& chrome) {
    Context context;
    context.mainDisplayHeight = primaryDisplayHeight(displays.screens());
    context.ownPID = QCoreApplication::applicationPid();
    context.pickableOwnWindows = pickableOwnWindows(chrome);
    context.activeDisplayBounds = DisplaySpanningOverlays::activeDisplayBounds(displays);
    return context;
}

std::optional<WindowPick> WindowPicking::pick(const QList<PickableWindow>& windows,
                                              std::optional<quint32> windowNumber) {
    if (!windowNumber)
        return std::nullopt;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const PickableWindow& w = windows[i];
        if (w.id == *windowNumber)
            return WindowPick{w.id, w.rect, w.fullRect, int(i)};
    }
    return std::nullopt;
}

QList<quint32> WindowPicking::tightenPickableWindows(QList<PickableWindow>& windows,
                                                     const QHash<quint32, QSize>& imageSizes,
                                                     const QHash<quint32, TrimmedWindowImage>& trims,
                                                     double scale) {
    QList<quint32> changed;
    if (trims.isEmpty() || !(scale > 0))
        return changed;
    for (PickableWindow& w : windows) {
        const auto size = imageSizes.constFind(w.id);
        const auto trim = trims.constFind(w.id);
        if (size == imageSizes.constEnd() || trim == trims.constEnd())
            continue;
        // A window cut by the display edge has a smaller rectangle than its image; its
        // trim would not line up, so it keeps its rectangle.
        if (std::abs(w.rect.width() - size->width() / scale) > tightenTolerance ||
            std::abs(w.rect.height() - size->height() / scale) > tightenTolerance)
            continue;
        const QRect& box = trim->box;
        // The box is top-left in pixels; the rectangle is y-up in points.
        const QRectF tightened(w.rect.x() + box.x() / scale,
                               w.rect.y() + (size->height() - (box.y() + box.height())) / scale,
                               box.width() / scale, box.height() / scale);
        if (tightened == w.rect)
            continue;
        w.rect = tightened;
        changed.append(w.id);
    }
    return changed;
}
