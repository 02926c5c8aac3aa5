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
#include "screen/LatestAccessibilityQuery.h"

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

OverlayElementMode::~OverlayElementMode() = default;

void OverlayElementMode::forgetSnapCandidates() {
    snapCandidates_.clear();
    lastSnapQueryPoint_.reset();
    if (snapQuery_)
        snapQuery_->cancel();
}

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
    if (elementQuery_)
        elementQuery_->cancel();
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

LatestAccessibilityQuery& OverlayElementMode::elementQuery() {
    if (!elementQuery_)
        elementQuery_ = std::make_unique<LatestAccessibilityQuery>(services().accessibilityTree());
    return *elementQuery_;
}

LatestAccessibilityQuery& OverlayElementMode::snapQuery() {
    if (!snapQuery_)
        snapQuery_ = std::make_unique<LatestAccessibilityQuery>(services().accessibilityTree());
    return *snapQuery_;
}

LatestAccessibilityQuery& OverlayElementMode::textQuery() {
    if (!textQuery_)
        textQuery_ = std::make_unique<LatestAccessibilityQuery>(services().accessibilityTree());
    return *textQuery_;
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
    if (!available || !global || !window) {
        // Nothing to ask: an answer still on its way is for a point no longer current.
        elementQuery().cancel();
        showElementAnswer(p, window, {}, std::nullopt);
        return;
    }
    // The program under the pointer may be busy or hung: the question goes to the tree's
    // thread, and the last answer stays on show until the one for the latest point comes.
    const QPointF at = *global;
    const PickableWindow under = *window;
    elementQuery().ask([this, p, at, under](AccessibilityTree& tree) -> std::function<void()> {
        QList<ElementDetector::DetectedElement> detected =
            ElementDetector::elementChain(tree, at, under.pid, OverlayMetrics::elementMaxDepth);
        std::optional<QString> innermostRole;
        if (!detected.isEmpty() && !tree.lastCallTimedOut())
            innermostRole = ElementDetector::role(tree, detected.first().element);
        return [this, p, under, detected = std::move(detected), innermostRole] {
            if (elementModeActive_ && !selection().start())
                showElementAnswer(p, under, detected, innermostRole);
        };
    });
    view_.update();
}

void OverlayElementMode::showElementAnswer(const QPointF& p, const std::optional<PickableWindow>& window,
                                           const QList<ElementDetector::DetectedElement>& detected,
                                           const std::optional<QString>& innermostRole) {
    QList<ChainElement> kept;
    bool coarse = false;
    if (window && !elementNeedsPermission_) {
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
            coarse = isWebArea(innermostRole) ||
                     (innermost.width() >= OverlayMetrics::coarseElementShare * window->rect.width() &&
                      innermost.height() >= OverlayMetrics::coarseElementShare * window->rect.height());
            if (coarse)
                wakeProcess(window->pid, true);
        }
    }
    elementDetectCoarse_ = coarse;
    ElementDetector::axLog([&] {
        return QStringLiteral("detect at %1 avail=%2 win.pid=%3 chain=%4")
            .arg(ElementDetector::describe(p),
                 elementNeedsPermission_ ? QStringLiteral("false") : QStringLiteral("true"))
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
        snapQuery().cancel();
        snapCandidates_.clear();
        return;
    }
    if (lastSnapQueryPoint_ && QLineF(p, *lastSnapQueryPoint_).length() < OverlayMetrics::snapQueryDistance)
        return;
    lastSnapQueryPoint_ = p;
    const auto global = axGlobalPoint(p);
    const auto window = global ? windows_.frontWindowContaining(p) : std::nullopt;
    if (!window) {
        snapQuery().cancel();
        snapCandidates_.clear();
        return;
    }
    // Asked on the tree's thread like the element under the pointer; the drag snaps to the
    // last candidates until the latest come.
    const QPointF at = *global;
    const PickableWindow under = *window;
    snapQuery().ask([this, p, at, under](AccessibilityTree& tree) -> std::function<void()> {
        QList<ElementDetector::DetectedElement> detected =
            ElementDetector::elementChain(tree, at, under.pid, OverlayMetrics::elementMaxDepth);
        return [this, p, under, detected = std::move(detected)] {
            QList<QRectF> candidates;
            for (const auto& element : detected) {
                const QRectF local = localRect(element.frame);
                if (usable(local))
                    candidates.append(local);
            }
            if (candidates.isEmpty())
                wakeProcess(under.pid, false);
            candidates.append(under.rect);
            snapCandidates_ = candidates;
            ElementDetector::axLog([&] {
                return QStringLiteral("snap refresh at %1 win.pid=%2 candidates=%3")
                    .arg(ElementDetector::describe(p))
                    .arg(under.pid)
                    .arg(snapCandidates_.size());
            });
        };
    });
}

void OverlayElementMode::readChosenElementText(std::function<void(std::optional<QString>)> onText) {
    if (!elementModeActive_ || elementIndex_ < 0 || elementIndex_ >= elementChain_.size())
        return;
    const AccessibleElementRef element = elementChain_[elementIndex_].ref;
    textQuery().ask([element, onText = std::move(onText)](AccessibilityTree& tree) -> std::function<void()> {
        std::optional<QString> text = ElementDetector::text(tree, element);
        return [onText, text = std::move(text)] { onText(text); };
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
