// Selection, moving and the marquee of the editor controller.
#include "capture/editor/AnnotationEditorController.h"

#include "annotation/AnnotationMath.h"
#include "annotation/ElementBounds.h"
#include "annotation/ElementRotation.h"
#include "annotation/ToolDraft.h"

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

void AnnotationEditorController::clearSelection() {
    if (!selectedID_ && coSelectedIDs_.isEmpty())
        return;
    setSelectedID(std::nullopt);
    setCoSelectedIDs({});
    onChange();
}

void AnnotationEditorController::selectAll() {
    if (document_.elements.isEmpty())
        return;
    QSet<QUuid> ids;
    for (const auto& e : document_.elements)
        ids.insert(e.id);
    const auto primary = document_.elements.last().id;
    ids.remove(primary);
    setSelectedID(primary);
    setCoSelectedIDs(ids);
    if (auto selected = element(primary))
        syncStyleControls(*selected);
    onChange();
}

bool AnnotationEditorController::beginSelectionMove(const QPointF& point) {
    const auto ids = allSelectedIDs();
    if (ids.isEmpty())
        return false;
    gestureBaseline_ = document_.snapshot();
    moveAxisHorizontal_.reset();
    moveStart_ = point;
    moveOriginalGeometries_.clear();
    moveOriginalMidPoints_.clear();
    for (const auto& id : ids) {
        const auto e = element(id);
        if (!e)
            continue;
        if (!e->kind.is(Kind::watermark))
            moveOriginalGeometries_.insert(id, e->geometry);
        if (e->style.midPoints && !e->style.midPoints->isEmpty() && e->geometry.kind() != Geometry::Case::point)
            moveOriginalMidPoints_.insert(id, *e->style.midPoints);
    }
    if (selectedID_ && coSelectedIDs_.isEmpty()) {
        if (auto e = element(*selectedID_); e && e->kind.is(Kind::watermark))
            watermarkMove_ = WatermarkMove{e->id, point, e->style.watermarkOffset};
    }
    return true;
}

QSizeF AnnotationEditorController::lockedMoveOffset(const QSizeF& offset, bool constrained) {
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

// Keeps the tiling's centre inside the image.
QSizeF AnnotationEditorController::clampWatermarkOffset(const QSizeF& offset) const {
    const auto size = document_.pixelSize();
    const double w = size.width(), h = size.height();
    return {std::min(w, std::max(0.0, offset.width() + w / 2)) - w / 2,
            std::min(h, std::max(0.0, offset.height() + h / 2)) - h / 2};
}

// Always from the starting geometries, so repeated steps never accumulate error.
void AnnotationEditorController::moveStep(const QPointF& point, bool constrained) {
    if (!moveStart_ || moveOriginalGeometries_.isEmpty())
        return;
    const auto d = lockedMoveOffset(QSizeF(point.x() - moveStart_->x(), point.y() - moveStart_->y()), constrained);
    for (auto [id, geometry] : moveOriginalGeometries_.asKeyValueRange()) {
        const auto original = geometry;
        const auto mids = moveOriginalMidPoints_.find(id);
        const bool hasMids = mids != moveOriginalMidPoints_.end();
        const auto originalMids = hasMids ? *mids : QList<QPointF>{};
        mutate(id, [&](AnnotationElement& e) {
            e.geometry = ToolDraft::translate(original, d);
            if (hasMids) {
                QList<QPointF> moved;
                for (const auto& p : originalMids)
                    moved.append(p + QPointF(d.width(), d.height()));
                e.style.midPoints = moved;
            }
        });
    }
}

void AnnotationEditorController::watermarkMoveStep(const QPointF& point, bool constrained) {
    if (!watermarkMove_)
        return;
    const auto move = *watermarkMove_;
    const auto d = lockedMoveOffset(QSizeF(point.x() - move.grab.x(), point.y() - move.grab.y()), constrained);
    const auto offset = clampWatermarkOffset(move.offset + d);
    mutate(move.id, [&](AnnotationElement& e) { e.style.watermarkOffset = offset; });
    onChange();
}

void AnnotationEditorController::startMarquee(const QPointF& point) {
    marqueeStart_ = point;
    marqueeBaseline_ = SelectionBaseline{selectedID_, coSelectedIDs_};
}

void AnnotationEditorController::updateMarquee(const QPointF& point) {
    if (!marqueeStart_)
        return;
    const auto s = *marqueeStart_;
    marqueeRect_ = QRectF(std::min(s.x(), point.x()), std::min(s.y(), point.y()), std::abs(s.x() - point.x()),
                          std::abs(s.y() - point.y()));
    applyMarqueeSelection(*marqueeRect_);
    onChange();
}

void AnnotationEditorController::endMarquee() {
    marqueeStart_.reset();
    marqueeBaseline_.reset();
    marqueeRect_.reset();
}

void AnnotationEditorController::applyMarqueeSelection(const QRectF& rect) {
    if (!marqueeBaseline_)
        return;
    auto ids = marqueeBaseline_->co;
    if (marqueeBaseline_->primary)
        ids.insert(*marqueeBaseline_->primary);
    std::optional<QUuid> lastHit;
    for (const auto& e : document_.elements) {
        if (e.kind.is(Kind::watermark))
            continue;
        const auto box = ElementBounds::visualBox(e);
        const auto bounds = unionOf(ElementRotation::worldBounds(box, e), box);
        if (touches(rect, bounds)) {
            ids.insert(e.id);
            lastHit = e.id;
        }
    }
    const auto primary = marqueeBaseline_->primary ? marqueeBaseline_->primary : lastHit;
    if (primary && primary != selectedID_) {
        if (auto e = element(*primary))
            syncStyleControls(*e);
    }
    setSelectedID(primary);
    if (primary)
        ids.remove(*primary);
    setCoSelectedIDs(ids);
}

void AnnotationEditorController::clearMoveState() {
    moveStart_.reset();
    moveOriginalGeometries_.clear();
    moveOriginalMidPoints_.clear();
    watermarkMove_.reset();
    moveAxisHorizontal_.reset();
}
