// The windows of this display a capture can take, their images grabbed at session start and
// the window under a point.
#include "capture/screenshot/OverlayWindowList.h"

#include "capture/screenshot/ScreenshotOverlayView.h"
#include "capture/screenshot/WindowPicking.h"
#include "platform/CaptureDisplays.h"
#include "platform/PlatformServices.h"
#include "screen/ScreenshotDiagnostics.h"

#include <QLocale>

namespace {

// Shortest decimal text with at least one digit after the point, as the log writes numbers.
QString decimal(double value) {
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

double OverlayWindowList::primaryDisplayHeight() const {
    return WindowPicking::primaryDisplayHeight(services().captureDisplays().screens());
}

void OverlayWindowList::snapshotOnScreenWindows(const QList<WindowListEntry>& list) {
    const auto frame = view_.windowFrame();
    if (!frame)
        return;
    cachedWindows_ = WindowPicking::onScreenWindowRects(
        *frame, list, WindowPicking::currentContext(services().captureDisplays(), view_.context().chrome));
    tightenPickableWindows();
    const QList<CaptureScreen> screens = services().captureDisplays().screens();
    ScreenshotDiagnostics::log(
        QStringLiteral("overlay frame=(%1, %2, %3, %4) windows=%5 mainHeight=%6 "
                       "primaryHeight=%7")
            .arg(decimal(frame->x()), decimal(frame->y()), decimal(frame->width()), decimal(frame->height()))
            .arg(cachedWindows_->size())
            .arg(decimal(WindowPicking::primaryDisplayHeight(screens)),
                 decimal(WindowPicking::primaryScreenHeight(screens))));
}

void OverlayWindowList::tightenPickableWindows() {
    if (!cachedWindows_ || preCapturedTrims_.isEmpty())
        return;
    QHash<quint32, QSize> sizes;
    for (auto it = preCapturedWindowImages_.constBegin(); it != preCapturedWindowImages_.constEnd(); ++it)
        sizes.insert(it.key(), it.value().size());
    const QList<quint32> changed =
        WindowPicking::tightenPickableWindows(*cachedWindows_, sizes, preCapturedTrims_, view_.scale());
    if (!selection().hoveredWindowRect() || !selection().hoveredWindowID() ||
        !changed.contains(*selection().hoveredWindowID()))
        return;
    for (const PickableWindow& w : std::as_const(*cachedWindows_)) {
        if (w.id == *selection().hoveredWindowID()) {
            selection().hoverWindow(w.rect, w.id);
            view_.update();
            return;
        }
    }
}

QList<PickableWindow> OverlayWindowList::windowList() {
    if (cachedWindows_)
        return *cachedWindows_;
    const auto frame = view_.windowFrame();
    if (!frame)
        return {};
    cachedWindows_ = WindowPicking::onScreenWindowRects(
        *frame, services().windowServer().windowList(),
        WindowPicking::currentContext(services().captureDisplays(), view_.context().chrome));
    return *cachedWindows_;
}

std::optional<PickableWindow> OverlayWindowList::frontWindowContaining(const QPointF& p) {
    for (const PickableWindow& w : windowList())
        if (w.rect.contains(p))
            return w;
    return std::nullopt;
}

std::optional<WindowPick> OverlayWindowList::pick(std::optional<quint32> windowNumber) {
    if (!windowNumber)
        return std::nullopt;
    return WindowPicking::pick(windowList(), windowNumber);
}

void OverlayWindowList::setPreCaptured(QHash<quint32, QImage> images,
                                       QHash<quint32, TrimmedWindowImage> trims) {
    preCapturedWindowImages_ = std::move(images);
    preCapturedTrims_ = std::move(trims);
}

void OverlayWindowList::addPreCapturedImage(quint32 windowID, const QImage& image) {
    preCapturedWindowImages_.insert(windowID, image);
}

void OverlayWindowList::addPreCapturedTrim(quint32 windowID, const TrimmedWindowImage& trim) {
    preCapturedTrims_.insert(windowID, trim);
}
