// Selecting, moving the selection (a watermark by its tiling offset) and the marquee.
#include "editor/session/EditorMoveGesture.h"

#include "annotation/AnnotationMath.h"
#include "annotation/ElementBounds.h"
#include "annotation/ElementRotation.h"
#include "annotation/ToolDraft.h"
#include "editor/session/EditorDocumentSession.h"
#include "editor/session/EditorStyleMemory.h"
#include "editor/session/ElementCommands.h"

#include <cmath>

using Kind = AnnotationKind::Case;
using namespace AnnotationMath;

namespace {
// Touching counts, and zero-size rectangles take part, as in the marquee's geometry.
bool touches(const QRectF& a, const QRectF& b) {
    return std::max(minX(a), minX(b)) <= std::min(maxX(a), maxX(b)) &&
           std::max(minY(a), minY(b)) <= std::min(maxY(a), maxY(b));
}
QRectF unionOf(const QRectF& a, const QRectF& b) {
    return unitedWithPoint(unitedWithPoint(standardized(a), {minX(b), minY(b)}), {maxX(b), maxY(b)});
}
} // namespace

EditorMoveGesture::EditorMoveGesture(EditorDocumentSession& session, EditorStyleMemory* style,
                                     EditorMoveRules rules)
    : session_(session), style_(style), rules_(rules) {}

void EditorMoveGesture::syncStyle(const AnnotationElement& primary) {
    if (style_)
        style_->syncStyleControls(primary);
}

void EditorMoveGesture::selectAll() {
    if (session_.document().elements.isEmpty())
        return;
    QSet<QUuid> ids;
    for (const auto& e : session_.document().elements)
        ids.insert(e.id);
    const auto primary = session_.document().elements.last().id;
    ids.remove(primary);
    session_.setSelectedID(primary);
    session_.setCoSelectedIDs(ids);
    if (auto selected = session_.element(primary))
        syncStyle(*selected);
    session_.changed();
}

bool EditorMoveGesture::beginSelectionMove(const QPointF& point) {
    const auto ids = session_.allSelectedIDs();
    if (ids.isEmpty())
        return false;
    session_.beginGesture();
    moveAxisHorizontal_.reset();
    moveStart_ = point;
    moveOriginalGeometries_.clear();
    moveOriginalMidPoints_.clear();
    for (const auto& id : ids) {
        const auto e = session_.element(id);
        if (!e)
            continue;
        if (!rules_.movesCurvePointsAndTiling) {
            moveOriginalGeometries_.insert(id, e->geometry);
            continue;
        }
        if (!e->kind.is(Kind::watermark))
            moveOriginalGeometries_.insert(id, e->geometry);
        if (e->style.midPoints && !e->style.midPoints->isEmpty() &&
            e->geometry.kind() != Geometry::Case::point)
            moveOriginalMidPoints_.insert(id, *e->style.midPoints);
    }
    if (rules_.movesCurvePointsAndTiling && session_.selectedID() && session_.coSelectedIDs().isEmpty()) {
        if (auto e = session_.element(*session_.selectedID()); e && e->kind.is(Kind::watermark))
            watermarkMove_ = WatermarkMove{e->id, point, e->style.watermarkOffset};
    }
    return true;
}

QSizeF EditorMoveGesture::lockedMoveOffset(const QSizeF& offset, bool constrained) {
    if (!constrained) {
        moveAxisHorizontal_.reset();
        return offset;
    }
    if (!moveAxisHorizontal_) {
        if (std::abs(offset.width()) <= 0.5 && std::abs(offset.height()) <= 0.5)
            return offset;
        moveAxisHorizontal_ = std::abs(offset.height()) <= std::abs(offset.width());
    }
    return *moveAxisHorizontal_ ? QSizeF(offset.width(), 0) : QSizeF(0, offset.height());
}

// Always from the starting geometries, so repeated steps never accumulate error.
bool EditorMoveGesture::moveStep(const QPointF& point, bool constrained) {
    if (!moveStart_ || moveOriginalGeometries_.isEmpty())
        return false;
    const auto d =
        lockedMoveOffset(QSizeF(point.x() - moveStart_->x(), point.y() - moveStart_->y()), constrained);
    for (auto [id, geometry] : moveOriginalGeometries_.asKeyValueRange()) {
        const auto original = geometry;
        const auto mids = moveOriginalMidPoints_.find(id);
        const bool hasMids = mids != moveOriginalMidPoints_.end();
        const auto originalMids = hasMids ? *mids : QList<QPointF>{};
        session_.mutate(id, [&](AnnotationElement& e) {
            e.geometry = ToolDraft::translate(original, d);
            if (hasMids) {
                QList<QPointF> moved;
                for (const auto& p : originalMids)
                    moved.append(p + QPointF(d.width(), d.height()));
                e.style.midPoints = moved;
            }
        });
    }
    return true;
}

void EditorMoveGesture::watermarkMoveStep(const QPointF& point, bool constrained) {
    if (!watermarkMove_)
        return;
    const auto move = *watermarkMove_;
    const auto d =
        lockedMoveOffset(QSizeF(point.x() - move.grab.x(), point.y() - move.grab.y()), constrained);
    const auto offset = session_.clampWatermarkOffset(move.offset + d);
    session_.mutate(move.id, [&](AnnotationElement& e) { e.style.watermarkOffset = offset; });
    session_.changed();
}

// As in a pointer move, leader tips stay where they point; by the editor's rules curve points
// move with the geometry they bend.
bool EditorMoveGesture::nudgeSelection(double dx, double dy) {
    const auto targets = session_.selectionTargets();
    if (targets.isEmpty())
        return false;
    const QSizeF d(dx, dy);
    session_.transientChange([&] {
        for (const auto& id : targets) {
            session_.mutate(id, [&](AnnotationElement& e) {
                if (rules_.movesCurvePointsAndTiling && e.kind.is(Kind::watermark)) {
                    e.style.watermarkOffset = session_.clampWatermarkOffset(e.style.watermarkOffset + d);
                    return;
                }
                e.geometry = ToolDraft::translate(e.geometry, d);
                if (rules_.movesCurvePointsAndTiling && e.style.midPoints &&
                    e.geometry.kind() != Geometry::Case::point) {
                    for (auto& p : *e.style.midPoints)
                        p += QPointF(dx, dy);
                }
            });
        }
    });
    session_.changed();
    return true;
}

void EditorMoveGesture::startMarquee(const QPointF& point) {
    marqueeStart_ = point;
    marqueeBaseline_ = SelectionBaseline{session_.selectedID(), session_.coSelectedIDs()};
}

void EditorMoveGesture::updateMarquee(const QPointF& point) {
    if (!marqueeStart_)
        return;
    const auto s = *marqueeStart_;
    marqueeRect_ = QRectF(std::min(s.x(), point.x()), std::min(s.y(), point.y()), std::abs(s.x() - point.x()),
                          std::abs(s.y() - point.y()));
    applyMarqueeSelection(*marqueeRect_);
    session_.changed();
}

void EditorMoveGesture::endMarquee() {
    marqueeStart_.reset();
    marqueeBaseline_.reset();
    marqueeRect_.reset();
}

void EditorMoveGesture::applyMarqueeSelection(const QRectF& rect) {
    if (!marqueeBaseline_)
        return;
    QList<QUuid> met;
    for (const auto& e : session_.document().elements) {
        const auto box = ElementBounds::visualBox(e);
        if (!rules_.marqueeMeetsRotatedBounds) {
            if (touches(rect, box))
                met.append(e.id);
            continue;
        }
        if (e.kind.is(Kind::watermark))
            continue;
        const auto bounds = unionOf(ElementRotation::worldBounds(box, e), box);
        if (touches(rect, bounds))
            met.append(e.id);
    }
    const auto selection =
        ElementCommands::marqueeSelection({{}, marqueeBaseline_->primary, marqueeBaseline_->co}, met);
    const auto& primary = selection.primary;
    if (primary && primary != session_.selectedID()) {
        if (auto e = session_.element(*primary))
            syncStyle(*e);
    }
    session_.setSelectedID(primary);
    session_.setCoSelectedIDs(selection.co);
}

void EditorMoveGesture::clearMoveState() {
    moveStart_.reset();
    moveOriginalGeometries_.clear();
    moveOriginalMidPoints_.clear();
    watermarkMove_.reset();
    moveAxisHorizontal_.reset();
}
