#pragma once
#include "annotation/Geometry.h"
#include "editor/session/SurfaceRules.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QUuid>
#include <optional>

struct AnnotationElement;
class EditorDocumentSession;
class EditorStyleMemory;

// Selecting everything, moving the selection (a watermark by its tiling offset) with an
// optional axis lock, nudging it, and the marquee that adds to the selection.
class EditorMoveGesture {
public:
    // The style controls follow a newly chosen primary; a surface without them (the live
    // canvas) passes none.
    EditorMoveGesture(EditorDocumentSession& session, EditorStyleMemory* style, EditorMoveRules rules = {});

    void selectAll();
    // Anchors a move of the selection at the point; false when nothing is selected.
    bool beginSelectionMove(const QPointF& point);
    // The total drag offset, locked to one axis while constrained.
    QSizeF lockedMoveOffset(const QSizeF& offset, bool constrained);
    void resetAxis() { moveAxisHorizontal_.reset(); }
    // False when nothing is being moved.
    bool moveStep(const QPointF& point, bool constrained);
    bool isMovingWatermark() const { return watermarkMove_.has_value(); }
    void watermarkMoveStep(const QPointF& point, bool constrained);
    void clearMoveState();
    // Moves the selection by the offset (an arrow key's step); a run of nudges is one burst
    // of the session. False when nothing selected exists.
    bool nudgeSelection(double dx, double dy);

    bool isMarqueeSelecting() const { return marqueeStart_.has_value(); }
    std::optional<QRectF> marqueeRect() const { return marqueeRect_; }
    void startMarquee(const QPointF& point);
    void updateMarquee(const QPointF& point);
    void endMarquee();

private:
    void applyMarqueeSelection(const QRectF& rect);
    void syncStyle(const AnnotationElement& primary);

    struct WatermarkMove {
        QUuid id;
        QPointF grab;
        QSizeF offset;
    };
    struct SelectionBaseline {
        std::optional<QUuid> primary;
        QSet<QUuid> co;
    };

    EditorDocumentSession& session_;
    EditorStyleMemory* style_;
    EditorMoveRules rules_;
    std::optional<QPointF> moveStart_;
    QHash<QUuid, Geometry> moveOriginalGeometries_;
    QHash<QUuid, QList<QPointF>> moveOriginalMidPoints_;
    std::optional<WatermarkMove> watermarkMove_;
    std::optional<bool> moveAxisHorizontal_;
    std::optional<QPointF> marqueeStart_;
    std::optional<SelectionBaseline> marqueeBaseline_;
    std::optional<QRectF> marqueeRect_;
};
