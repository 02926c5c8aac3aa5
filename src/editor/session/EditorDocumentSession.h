#pragma once
#include "annotation/AnnotationDocument.h"
#include "annotation/UndoStack.h"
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
// `documentChanged`; `changed` tells the host to redraw.
class EditorDocumentSession : public QObject {
    Q_OBJECT

public:
    using ElementChange = std::function<void(AnnotationElement&)>;

    static constexpr int undoLimit = 100;
    static constexpr double burstSeconds = 0.6;
    static constexpr double colorCommitSeconds = 0.4;

    EditorDocumentSession(AnnotationDocument document, Scheduler& scheduler, std::function<void()> changed);
    ~EditorDocumentSession() override;

    const AnnotationDocument& document() const { return document_; }
    Scheduler& scheduler() const { return scheduler_; }
    // Asks the host to redraw.
    void changed() const { changed_(); }
    // Runs when a live colour change is committed, before its undo step.
    std::function<void()> onColorGestureCommit = [] {};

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
    // One undo step for a change of every selected element.
    void applyStyleToSelection(const ElementChange& change);
    void mutateSelection(const ElementChange& change);

    // Undo.
    bool canUndo() const { return canUndo_; }
    bool canRedo() const { return canRedo_; }
    void restore(bool forward);
    void recordStep(const AnnotationSnapshot& before);
    // Records the change since the baseline, if any, and drops the baseline.
    void commitBaseline(std::optional<AnnotationSnapshot>& baseline);
    // One undo step around a change made in one go.
    void recordedChange(const std::function<void()>& change);
    void transformHistory(const std::function<void(AnnotationSnapshot&)>& change);
    // The document where the running pointer or edit gesture began.
    void beginGesture() { gestureBaseline_ = document_.snapshot(); }
    const std::optional<AnnotationSnapshot>& gestureBaseline() const { return gestureBaseline_; }
    bool hasGestureBaseline() const { return gestureBaseline_.has_value(); }
    void commitGesture() { commitBaseline(gestureBaseline_); }
    // Restores the document of the gesture's start; no undo step.
    bool revertToGestureBaseline();
    void beginStyleGesture();
    void endStyleGesture();
    // Changes that arrive in a burst (wheel, keys) merge into one undo step.
    void transientChange(const std::function<void()>& change);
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
    void refreshUndoFlags();
    void armBurstEnd();

    AnnotationDocument document_;
    Scheduler& scheduler_;
    std::function<void()> changed_;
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
