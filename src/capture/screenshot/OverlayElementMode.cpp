// Element mode: with Ctrl held the overlay offers the accessibility element under the
// pointer instead of the whole window, and the same element frames serve as snap
// targets while a selection is dragged.
#include "capture/screenshot/OverlayElementMode.h"

#include "capture/screenshot/OverlayWindowList.h"

#include "capture/screenshot/ScreenshotOverlayView.h"
#include "platform/PlatformServices.h"
#include "platform/PreferencesStore.h"
#include "platform/Scheduler.h"
#include "screen/ElementDetector.h"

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
    return !rect.isNull() && rect.width() >= OverlayMetrics::elementMinimumSide &&
           rect.height() >= OverlayMetrics::elementMinimumSide;
}

} // namespace

OverlayElementMode::OverlayElementMode(ScreenshotOverlayView& view, OverlayWindowList& windows)
    : OverlayPart(view), windows_(windows) {}

bool OverlayElementMode::elementDetectionAvailable() const {
    return ElementDetector::isAvailable(services().accessibilityTree());
}

std::optional<QRectF> OverlayElementMode::chosenElementRect() const {
    if (!elementModeActive_ || elementIndex_ < 0 || elementIndex_ >= elementChain_.size())
        return std::nullopt;
    return elementChain_[elementIndex_].rect;
}

std::optional<QPointF> OverlayElementMode::axGlobalPoint(const QPointF& p) const {
    const auto frame = view_.windowFrame();
    if (!frame)
        return std::nullopt;
    const double H = windows_.primaryDisplayHeight();
    return QPointF(p.x() + frame->x(), H - (p.y() + frame->y()));
}

QRectF OverlayElementMode::localRect(const QRectF& r) const {
    const auto frame = view_.windowFrame();
    if (!frame)
        return {};
    const double H = windows_.primaryDisplayHeight();
    const QRectF local(r.x() - frame->x(), (H - r.bottom()) - frame->y(), r.width(), r.height());
    return local.intersected(QRectF(0, 0, view_.width(), view_.height()));
}

void OverlayElementMode::enterElementMode() {
    if (!elementDetectionAvailable() || selection().phase() != Phase::drawing || selection().start() ||
        elementModeActive_ || !elementModeArmed_)
        return;
    elementModeActive_ = true;
    if (selection().keyboardCandidate()) {
        selection().dropKeyboardProposal();
        view_.update();
    }
    selection().hoverWindow(std::nullopt, std::nullopt);
    const QPointF query =
        selection().loupePoint() ? *selection().loupePoint() : view_.pointerInView().value_or(QPointF(0, 0));
    lastElementQueryPoint_.reset();
    updateElementDetection(query);
}

void OverlayElementMode::exitElementMode() {
    if (!elementModeActive_)
        return;
    elementModeActive_ = false;
    elementChain_.clear();
    elementIndex_ = 0;
    elementNeedsPermission_ = false;
    lastElementQueryPoint_.reset();
    if (selection().loupePoint()) {
        // Back to the window under the pointer; with none the hover stays as it was.
        if (const auto window = windows_.frontWindowContaining(*selection().loupePoint())) {
            selection().hoverWindow(window->rect, window->id);
        }
    }
    view_.update();
}

void OverlayElementMode::wakeProcess(qint32 pid, bool redetect) {
    if (wokenPIDs_.contains(pid))
        return;
    wokenPIDs_.insert(pid);
    ElementDetector::enableAccessibility(services().accessibilityTree(), pid);
    if (redetect)
        scheduleElementRedetect(0);
}

void OverlayElementMode::updateElementDetection(const QPointF& p) {
    if (!elementModeActive_ || selection().start())
        return;
    selection().setLoupePoint(p);
    if (lastElementQueryPoint_ &&
        QLineF(p, *lastElementQueryPoint_).length() < OverlayMetrics::elementQueryDistance) {
        view_.update();
        return;
    }
    lastElementQueryPoint_ = p;
    const bool available = elementDetectionAvailable();
    elementNeedsPermission_ = !available;
    const auto window = windows_.frontWindowContaining(p);
    const auto global = axGlobalPoint(p);
    QList<ChainElement> kept;
    bool coarse = false;
    if (available && global && window) {
        AccessibilityTree& tree = services().accessibilityTree();
        const auto detected =
            ElementDetector::elementChain(tree, *global, window->pid, OverlayMetrics::elementMaxDepth);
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
                     (innermost.width() >= OverlayMetrics::coarseElementShare * window->rect.width() &&
                      innermost.height() >= OverlayMetrics::coarseElementShare * window->rect.height());
            if (coarse)
                wakeProcess(window->pid, true);
        }
    }
    elementDetectCoarse_ = coarse;
    ElementDetector::axLog([&] {
        return QStringLiteral("detect at %1 avail=%2 win.pid=%3 chain=%4")
            .arg(ElementDetector::describe(p), available ? QStringLiteral("true") : QStringLiteral("false"))
            .arg(window ? window->pid : -1)
            .arg(kept.size());
    });
    elementChain_ = kept;
    elementIndex_ = 0;
    if (kept.isEmpty() && window) {
        selection().hoverWindow(window->rect, window->id);
    } else {
        selection().hoverWindow(std::nullopt, std::nullopt);
    }
    view_.update();
}

void OverlayElementMode::scheduleElementRedetect(int attempt) {
    if (attempt >= OverlayMetrics::elementRedetectAttempts)
        return;
    const QPointer<ScreenshotOverlayView> self(&view_);
    redetectWork_ = scheduler().schedule(
        (attempt + 1) * OverlayMetrics::elementRedetectStepSeconds, [self, this, attempt] {
            if (!self || !elementModeActive_ || !elementDetectCoarse_ || !selection().loupePoint())
                return;
            lastElementQueryPoint_.reset();
            updateElementDetection(*selection().loupePoint());
            if (elementDetectCoarse_)
                scheduleElementRedetect(attempt + 1);
        });
}

void OverlayElementMode::stepElementLevel(int step) {
    if (!elementModeActive_ || elementChain_.isEmpty())
        return;
    const int index = std::clamp(elementIndex_ + step, 0, int(elementChain_.size()) - 1);
    if (index == elementIndex_)
        return;
    elementIndex_ = index;
    view_.update();
}

bool OverlayElementMode::elementSnapEnabled() const {
    if (!elementDetectionAvailable())
        return false;
    const auto stored = services().preferencesStore().objectForKey(QStringLiteral("screenshotElementSnap"));
    if (stored && stored->typeId() == QMetaType::Bool)
        return stored->toBool();
    return true;
}

void OverlayElementMode::refreshSnapCandidates(const QPointF& p) {
    if (!elementSnapEnabled()) {
        snapCandidates_.clear();
        return;
    }
    if (lastSnapQueryPoint_ && QLineF(p, *lastSnapQueryPoint_).length() < OverlayMetrics::snapQueryDistance)
        return;
    lastSnapQueryPoint_ = p;
    const auto global = axGlobalPoint(p);
    const auto window = global ? windows_.frontWindowContaining(p) : std::nullopt;
    if (!window) {
        snapCandidates_.clear();
        return;
    }
    QList<QRectF> candidates;
    for (const auto& element : ElementDetector::elementChain(services().accessibilityTree(), *global,
                                                             window->pid, OverlayMetrics::elementMaxDepth)) {
        const QRectF local = localRect(element.frame);
        if (usable(local))
            candidates.append(local);
    }
    if (candidates.isEmpty())
        wakeProcess(window->pid, false);
    candidates.append(window->rect);
    snapCandidates_ = candidates;
    ElementDetector::axLog([&] {
        return QStringLiteral("snap refresh at %1 win.pid=%2 candidates=%3")
            .arg(ElementDetector::describe(p))
            .arg(window->pid)
            .arg(snapCandidates_.size());
    });
}

QPointF OverlayElementMode::snappedDragPoint(const QPointF& p) const {
    if (!elementSnapEnabled() || snapCandidates_.isEmpty())
        return p;
    double x = p.x();
    double y = p.y();
    double bestX = OverlayMetrics::snapDistance;
    double bestY = OverlayMetrics::snapDistance;
    for (const QRectF& c : snapCandidates_) {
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
