#pragma once
#include "annotation/AnnotationDocument.h"
#include "annotation/UndoStack.h"
#include "editor/session/SurfaceRules.h"
#include "platform/Scheduler.h"

#include <QObject>
#include <QSet>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

class MosaicEngine;

// One editor's document with its undo history and selection. Every in-place change of
// the document goes through here, announced by `aboutToChange` and reported by
// `documentChanged`; `changed` tells the host to redraw. The editor window and the live
// canvas both drive one; where their rules differ, the rule is a parameter.
class EditorDocumentSession : public QObject {
    Q_OBJECT

public:
    using ElementChange = std::function<void(AnnotationElement&)>;
    // What undo and redo leave selected: the editor drops the primary; the live canvas keeps
    // what still exists (see `pruneSelection`).
    enum class SelectionOnRestore { dropPrimary, pruneDangling };

    static constexpr int undoLimit = 100;
    static constexpr double burstSeconds = EditorBurstRules{}.seconds;
    // While the host holds a burst open, its end looks again this often.
    static constexpr double burstRecheckSeconds = 0.05;
    static constexpr double colorCommitSeconds = 0.4;

    EditorDocumentSession(AnnotationDocument document, Scheduler& scheduler, std::function<void()> changed,
                          SelectionOnRestore selectionOnRestore = SelectionOnRestore::dropPrimary,
                          EditorBurstRules burstRules = {});
    ~EditorDocumentSession() override;

    const AnnotationDocument& document() const { return document_; }
    Scheduler& scheduler() const { return scheduler_; }
    // Asks the host to redraw.
    void changed() const { changed_(); }
    // Runs when a live colour change is committed, before its undo step.
    std::function<void()> onColorGestureCommit = [] {};
    // Runs after undo or redo has restored a snapshot and the selection, before the redraw.
    std::function<void()> onRestored = [] {};
    // While this says so, a burst whose time is up stays open (the live canvas holds its run
    // while one of its menus is open, so a change chosen there follows the run's step).
    std::function<bool()> holdsBurstOpen = [] { return false; };

    void changeDocument(const std::function<void(AnnotationDocument&)>& change);
    std::optional<AnnotationElement> element(const QUuid& id) const;
    std::optional<qsizetype> indexOfElement(const QUuid& id) const;
    std::optional<AnnotationElement> primaryElement() const;
    std::optional<AnnotationElement> existingWatermark() const;
    void mutate(const QUuid& id, const ElementChange& change);
    void replaceElement(const QUuid& id, const AnnotationElement& replacement);
    void removeElement(const QUuid& id);
    // Region effects stay below every other element.
    void insertRespectingZOrder(const AnnotationElement& element);
    // Keeps a watermark tiling's centre inside the image.
    QSizeF clampWatermarkOffset(const QSizeF& offset) const;
    MosaicEngine& mosaic();
    void rebaseMosaic(const QImage& base);

    // Selection.
    std::optional<QUuid> selectedID() const { return selectedID_; }
    void setSelectedID(std::optional<QUuid> id);
    QSet<QUuid> coSelectedIDs() const { return coSelectedIDs_; }
    void setCoSelectedIDs(const QSet<QUuid>& ids);
    bool hasSelection() const { return selectedID_ || !coSelectedIDs_.isEmpty(); }
    QList<QUuid> allSelectedIDs() const;
    // The selected ids that name an element.
    QList<QUuid> selectionTargets() const;
    void clearSelection();
    // Drops selected ids whose element is gone; when the primary went, the topmost remaining
    // co-selected element becomes the primary, so the choice does not depend on the set's order.
    void pruneSelection();
    // What a press on an element does to the selection, on both surfaces. Without the
    // selection modifier the element becomes the primary: alone when it was not selected,
    // within the same set when it was. With it, an element not selected joins as the primary;
    // a selected one leaves, and a primary that leaves hands over to the topmost of the rest.
    // False when the element left the selection: no move follows then.
    bool pressSelect(const QUuid& id, bool additive);
    // One undo step for a change of every selected element.
    void applyStyleToSelection(const ElementChange& change);
    void mutateSelection(const ElementChange& change);

    // Undo.
    bool canUndo() const { return canUndo_; }
    bool canRedo() const { return canRedo_; }
    void restore(bool forward);
    void recordStep(const AnnotationSnapshot& before);
    const UndoStack& history() const { return undo_; }
    // A new document in place of the old one, with no history. Open baselines stay: a
    // running gesture still ends in one step.
    void replaceDocument(AnnotationDocument document);
    // Records the change since the baseline, if any, and drops the baseline.
    void commitBaseline(std::optional<AnnotationSnapshot>& baseline);
    // One undo step around a change made in one go.
    void recordedChange(const std::function<void()>& change);
    void transformHistory(const std::function<void(AnnotationSnapshot&)>& change);
    // The document where the running pointer or edit gesture began.
    // A run still open is its own step, before the gesture: recorded after it, undo would
    // go back past the gesture and redo would bring back the state between the two.
    void beginGesture() {
        endBurst();
        gestureBaseline_ = document_.snapshot();
    }
    const std::optional<AnnotationSnapshot>& gestureBaseline() const { return gestureBaseline_; }
    bool hasGestureBaseline() const { return gestureBaseline_.has_value(); }
    void commitGesture() { commitBaseline(gestureBaseline_); }
    // Records the gesture's baseline as one step when `changed` (whether or not the document
    // now differs from it: the live canvas counts a drag back to its start as a change) and
    // drops it.
    void endGesture(bool changed);
    // Restores the document of the gesture's start; no undo step.
    bool revertToGestureBaseline();
    void beginStyleGesture();
    void endStyleGesture();
    // Changes that arrive in a burst (wheel, keys) merge into one undo step.
    void transientChange(const std::function<void()>& change);
    bool inBurst() const { return transientActive_; }
    // Ends a running burst now, with its step.
    void endBurst();
    // Ends a running burst without a step.
    void dropBurst();
    // A live colour change merges with the ones that follow it closely.
    void beginColorGesture();
    // Commits the colour gesture once no change follows within `colorCommitSeconds`.
    void armColorGestureCommit();
    void commitColorGesture();

signals:
    void aboutToChange();
    void documentChanged();
    void selectedIDChanged();
    void coSelectedIDsChanged();
    void canUndoChanged(bool can);
    void canRedoChanged(bool can);

private:
    // The member of the set whose element lies highest; any member when none has one.
    std::optional<QUuid> topmostOf(const QSet<QUuid>& ids) const;
    void refreshUndoFlags();
    void armBurstEnd(double delaySeconds);
    // Stops a running burst and its timer; whether one was running.
    bool closeBurst();

    AnnotationDocument document_;
    Scheduler& scheduler_;
    std::function<void()> changed_;
    SelectionOnRestore selectionOnRestore_;
    EditorBurstRules burstRules_;
    std::optional<QUuid> selectedID_;
    QSet<QUuid> coSelectedIDs_;
    bool canUndo_ = false;
    bool canRedo_ = false;
    UndoStack undo_{undoLimit};
    std::optional<AnnotationSnapshot> gestureBaseline_;
    std::optional<AnnotationSnapshot> styleGestureBaseline_;
    std::optional<AnnotationSnapshot> colorGestureBaseline_;
    ScheduledWork colorGestureCommit_;
    bool transientActive_ = false;
    ScheduledWork transientEnd_;
    std::shared_ptr<MosaicEngine> mosaic_;
};
