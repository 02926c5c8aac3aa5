// Element mode: with Ctrl held the overlay offers the accessibility element under the
// pointer instead of the whole window, and the same element frames serve as snap
// targets while a selection is dragged.
#include "capture/screenshot/ScreenshotOverlayView.h"

#include "capture/screen/ElementDetector.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"

#include <QLineF>
#include <QPointer>
#include <cmath>

namespace {

// AT-SPI's role of a web page's document: browsers expose a coarse tree there until
// asked to build the whole of it.
bool isWebArea(const std::optional<QString>& role) {
    return role && *role == QLatin1String("document web");
}

bool usable(const QRectF& rect) {
    return !rect.isNull() && rect.width() >= ScreenshotOverlayView::elementMinimumSide &&
           rect.height() >= ScreenshotOverlayView::elementMinimumSide;
}

} // namespace

bool ScreenshotOverlayView::elementDetectionAvailable() {
    return ElementDetector::isAvailable(Platform::accessibilityTree());
}

std::optional<QRectF> ScreenshotOverlayView::chosenElementRect() const {
    if (!elementModeActive || elementIndex < 0 || elementIndex >= elementChain.size())
        return std::nullopt;
    return elementChain[elementIndex].rect;
}

std::optional<QPointF> ScreenshotOverlayView::axGlobalPoint(const QPointF& p) const {
    const auto frame = windowFrame();
    if (!frame)
        return std::nullopt;
    const double H = cgMainDisplayHeight();
    return QPointF(p.x() + frame->x(), H - (p.y() + frame->y()));
}

QRectF ScreenshotOverlayView::localRect(const QRectF& r) const {
    const auto frame = windowFrame();
    if (!frame)
        return {};
    const double H = cgMainDisplayHeight();
    const QRectF local(r.x() - frame->x(), (H - r.bottom()) - frame->y(), r.width(), r.height());
    return local.intersected(QRectF(0, 0, width(), height()));
}

void ScreenshotOverlayView::enterElementMode() {
    if (!elementDetectionAvailable() || phase != Phase::drawing || start || elementModeActive ||
        !elementModeArmed)
        return;
    elementModeActive = true;
    if (keyboardCandidate) {
        keyboardCandidate.reset();
        keyboardCandidateAnchor.reset();
        update();
    }
    hoveredWindowRect.reset();
    hoveredWindowID.reset();
    const QPointF query = loupePoint ? *loupePoint : pointerInView().value_or(QPointF(0, 0));
    lastElementQueryPoint.reset();
    updateElementDetection(query);
}

void ScreenshotOverlayView::exitElementMode() {
    if (!elementModeActive)
        return;
    elementModeActive = false;
    elementChain.clear();
    elementIndex = 0;
    elementNeedsPermission = false;
    lastElementQueryPoint.reset();
    if (loupePoint) {
        // Back to the window under the pointer; with none the hover stays as it was.
        if (const auto window = frontWindowContaining(*loupePoint)) {
            hoveredWindowRect = window->rect;
            hoveredWindowID = window->id;
        }
    }
    update();
}

void ScreenshotOverlayView::wakeProcess(qint32 pid, bool redetect) {
    if (wokenPIDs.contains(pid))
        return;
    wokenPIDs.insert(pid);
    ElementDetector::enableAccessibility(Platform::accessibilityTree(), pid);
    if (redetect)
        scheduleElementRedetect(0);
}

void ScreenshotOverlayView::updateElementDetection(const QPointF& p) {
    if (!elementModeActive || start)
        return;
    loupePoint = p;
    if (lastElementQueryPoint && QLineF(p, *lastElementQueryPoint).length() < elementQueryDistance) {
        update();
        return;
    }
    lastElementQueryPoint = p;
    const bool available = elementDetectionAvailable();
    elementNeedsPermission = !available;
    const auto window = frontWindowContaining(p);
    const auto global = axGlobalPoint(p);
    QList<ChainElement> kept;
    bool coarse = false;
    if (available && global && window) {
        AccessibilityTree& tree = Platform::accessibilityTree();
        const auto detected = ElementDetector::elementChain(tree, *global, window->pid, elementMaxDepth);
        if (detected.isEmpty()) {
            wakeProcess(window->pid, true);
            coarse = true;
        } else {
            for (const auto& element : detected) {
                const QRectF local = localRect(element.frame);
                if (usable(local))
                    kept.append({element.element, local});
            }
            // One element filling most of the window, or a web page, is all that a
            // program shows before its full tree is switched on.
            const QRectF innermost = localRect(detected.first().frame);
            coarse = isWebArea(ElementDetector::role(tree, detected.first().element)) ||
                     (innermost.width() >= coarseElementShare * window->rect.width() &&
                      innermost.height() >= coarseElementShare * window->rect.height());
            if (coarse)
                wakeProcess(window->pid, true);
        }
    }
    elementDetectCoarse = coarse;
    ElementDetector::axLog([&] {
        return QStringLiteral("detect at %1 avail=%2 win.pid=%3 chain=%4")
            .arg(ElementDetector::describe(p), available ? QStringLiteral("true") : QStringLiteral("false"))
            .arg(window ? window->pid : -1)
            .arg(kept.size());
    });
    elementChain = kept;
    elementIndex = 0;
    if (kept.isEmpty() && window) {
        hoveredWindowRect = window->rect;
        hoveredWindowID = window->id;
    } else {
        hoveredWindowRect.reset();
        hoveredWindowID.reset();
    }
    update();
}

void ScreenshotOverlayView::scheduleElementRedetect(int attempt) {
    if (attempt >= elementRedetectAttempts)
        return;
    const QPointer<ScreenshotOverlayView> self(this);
    redetectWork_ =
        Platform::scheduler().schedule((attempt + 1) * elementRedetectStepSeconds, [self, attempt] {
            if (!self || !self->elementModeActive || !self->elementDetectCoarse || !self->loupePoint)
                return;
            self->lastElementQueryPoint.reset();
            self->updateElementDetection(*self->loupePoint);
            if (self->elementDetectCoarse)
                self->scheduleElementRedetect(attempt + 1);
        });
}

void ScreenshotOverlayView::stepElementLevel(int step) {
    if (!elementModeActive || elementChain.isEmpty())
        return;
    const int index = std::clamp(elementIndex + step, 0, int(elementChain.size()) - 1);
    if (index == elementIndex)
        return;
    elementIndex = index;
    update();
}

bool ScreenshotOverlayView::elementSnapEnabled() const {
    if (!elementDetectionAvailable())
        return false;
    const auto stored =
        Platform::standardUserDefaults().objectForKey(QStringLiteral("screenshotElementSnap"));
    if (stored && stored->typeId() == QMetaType::Bool)
        return stored->toBool();
    return true;
}

void ScreenshotOverlayView::refreshSnapCandidates(const QPointF& p) {
    if (!elementSnapEnabled()) {
        snapCandidates.clear();
        return;
    }
    if (lastSnapQueryPoint && QLineF(p, *lastSnapQueryPoint).length() < snapQueryDistance)
        return;
    lastSnapQueryPoint = p;
    const auto global = axGlobalPoint(p);
    const auto window = global ? frontWindowContaining(p) : std::nullopt;
    if (!window) {
        snapCandidates.clear();
        return;
    }
    QList<QRectF> candidates;
    for (const auto& element : ElementDetector::elementChain(Platform::accessibilityTree(), *global,
                                                             window->pid, elementMaxDepth)) {
        const QRectF local = localRect(element.frame);
        if (usable(local))
            candidates.append(local);
    }
    if (candidates.isEmpty())
        wakeProcess(window->pid, false);
    candidates.append(window->rect);
    snapCandidates = candidates;
    ElementDetector::axLog([&] {
        return QStringLiteral("snap refresh at %1 win.pid=%2 candidates=%3")
            .arg(ElementDetector::describe(p))
            .arg(window->pid)
            .arg(snapCandidates.size());
    });
}

QPointF ScreenshotOverlayView::snappedDragPoint(const QPointF& p) const {
    if (!elementSnapEnabled() || snapCandidates.isEmpty())
        return p;
    double x = p.x();
    double y = p.y();
    double bestX = snapDistance;
    double bestY = snapDistance;
    for (const QRectF& c : snapCandidates) {
        // QRectF's top() is the smaller y: here the bottom edge.
        for (double edge : {c.left(), c.right()}) {
            const double distance = std::abs(p.x() - edge);
            if (distance < bestX) {
                bestX = distance;
                x = edge;
            }
        }
        for (double edge : {c.top(), c.bottom()}) {
            const double distance = std::abs(p.y() - edge);
            if (distance < bestY) {
                bestY = distance;
                y = edge;
            }
        }
    }
    return {x, y};
}
