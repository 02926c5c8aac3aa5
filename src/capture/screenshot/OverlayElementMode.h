#pragma once
#include "capture/screenshot/OverlayPart.h"
#include "capture/screenshot/PickableWindow.h"
#include "platform/AccessibilityTree.h"
#include "platform/Scheduler.h"
#include "screen/ElementDetector.h"

#include <QSet>
#include <functional>
#include <memory>

class LatestAccessibilityQuery;

// Element mode: with Ctrl held the overlay offers the accessibility element under the pointer
// instead of the whole window; the same element frames serve as snap targets while a
// selection is dragged. Main thread only: the accessibility tree is asked on its own
// thread, and the answer for the latest point is shown when it comes.
class OverlayElementMode : public OverlayPart {
public:
    struct ChainElement {
        AccessibleElementRef ref;
        QRectF rect;
        bool operator==(const ChainElement&) const = default;
    };

    // The window list gives the primary display's height and the front window under a point.
    OverlayElementMode(ScreenshotOverlayView& view, OverlayWindowList& windows);
    ~OverlayElementMode();

    // The rectangle of the chosen element while element mode is on; none otherwise.
    std::optional<QRectF> chosenElementRect() const;
    // A view point in the accessibility interface's global space (top-left origin).
    std::optional<QPointF> axGlobalPoint(const QPointF& viewPoint) const;
    // A frame of that space in view space, cut to the bounds; null without a window.
    QRectF localRect(const QRectF& axGlobalRect) const;
    void enterElementMode();
    void exitElementMode();
    // Asks a program once per overlay to build its whole accessibility tree; with
    // `redetect` the coarse answer is asked again while the tree fills in.
    void wakeProcess(qint32 pid, bool redetect);
    // Asks for the element chain under the point; the answer shows when it comes, unless a
    // later point was asked meanwhile.
    void updateElementDetection(const QPointF& viewPoint);
    void scheduleElementRedetect(int attempt);
    void stepElementLevel(int step);
    bool elementSnapEnabled() const;
    void refreshSnapCandidates(const QPointF& viewPoint);
    QPointF snappedDragPoint(const QPointF& viewPoint) const;
    // Reads the chosen element's text off the main thread; `onText` gets it on the main
    // thread (none for no text, or a password field). A later read replaces this one.
    void readChosenElementText(std::function<void(std::optional<QString>)> onText);
    // Element detection may run: the build offers it and the accessibility bus answers.
    bool elementDetectionAvailable() const;

    bool elementModeActive() const { return elementModeActive_; }
    bool elementModeArmed() const { return elementModeArmed_; }
    const QList<ChainElement>& elementChain() const { return elementChain_; }
    int elementIndex() const { return elementIndex_; }
    const std::optional<QPointF>& lastElementQueryPoint() const { return lastElementQueryPoint_; }
    bool elementNeedsPermission() const { return elementNeedsPermission_; }
    const QSet<qint32>& wokenPIDs() const { return wokenPIDs_; }
    bool elementDetectCoarse() const { return elementDetectCoarse_; }
    const QList<QRectF>& snapCandidates() const { return snapCandidates_; }
    const std::optional<QPointF>& lastSnapQueryPoint() const { return lastSnapQueryPoint_; }
    // Drops the offered element chain (the hover left the display).
    void clearChain() {
        elementChain_.clear();
        elementIndex_ = 0;
        lastElementQueryPoint_.reset();
    }
    // A new drag or gesture asks for snap targets afresh.
    void forgetSnapCandidates();
    void cancelRedetect() { redetectWork_.cancel(); }
    // Test seams.
    void setElementModeActiveForTesting(bool active) { elementModeActive_ = active; }
    void setElementChainForTesting(QList<ChainElement> chain) { elementChain_ = std::move(chain); }
    void setElementNeedsPermissionForTesting(bool needs) { elementNeedsPermission_ = needs; }
    void setSnapCandidatesForTesting(QList<QRectF> candidates) { snapCandidates_ = std::move(candidates); }
    void setElementModeArmed(bool value) { elementModeArmed_ = value; }

private:
    LatestAccessibilityQuery& elementQuery();
    LatestAccessibilityQuery& snapQuery();
    LatestAccessibilityQuery& textQuery();
    void showElementAnswer(const QPointF& viewPoint, const std::optional<PickableWindow>& window,
                           const QList<ElementDetector::DetectedElement>& detected,
                           const std::optional<QString>& innermostRole);

    OverlayWindowList& windows_;
    bool elementModeActive_ = false;
    bool elementModeArmed_ = true;
    QList<ChainElement> elementChain_;
    int elementIndex_ = 0;
    std::optional<QPointF> lastElementQueryPoint_;
    bool elementNeedsPermission_ = false;
    QSet<qint32> wokenPIDs_;
    bool elementDetectCoarse_ = false;
    QList<QRectF> snapCandidates_;
    std::optional<QPointF> lastSnapQueryPoint_;
    // The redetection schedule's pending step, cancelled with the view.
    ScheduledWork redetectWork_;
    // Last: dropped first, so that no answer reaches the members above once they go.
    std::unique_ptr<LatestAccessibilityQuery> elementQuery_;
    std::unique_ptr<LatestAccessibilityQuery> snapQuery_;
    std::unique_ptr<LatestAccessibilityQuery> textQuery_;
};
