// The live canvas's editing commands: undo and redo, clear, selecting all and none,
// duplicate, stacking order, delete, colour, nudges, size presets, the next badge label and
// fitting the ink to a new canvas size. Hosts call them from their key monitors, toolbars
// and the context menu; each records the undo step its change needs, taken before it.
#include "editor/live/LiveAnnotationCanvasView.h"

#include "editor/live/LiveContextMenu.h"

#include <algorithm>
#include <cmath>

namespace {

QPointF scaledPoint(const QPointF& point, double sx, double sy) {
    return {point.x() * sx, point.y() * sy};
}

Geometry scaledGeometry(const Geometry& geometry, double sx, double sy) {
    if (const Geometry::Segment* segment = geometry.asSegment())
        return Geometry::segment(scaledPoint(segment->from, sx, sy), scaledPoint(segment->to, sx, sy));
    if (const QRectF* rect = geometry.asRect()) {
        const QRectF r = rect->normalized();
        return Geometry::rect(QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy));
    }
    if (const QList<QPointF>* path = geometry.asPath()) {
        QList<QPointF> points;
        points.reserve(path->size());
        for (const QPointF& point : *path)
            points.append(scaledPoint(point, sx, sy));
        return Geometry::path(points);
    }
    if (const QPointF* point = geometry.asPoint())
        return Geometry::point(scaledPoint(*point, sx, sy));
    return geometry;
}

} // namespace

QList<QUuid> LiveAnnotationCanvasView::liveSelection() const {
    return session_.selectionTargets();
}

// MARK: History

void LiveAnnotationCanvasView::undo() {
    if (isEditingText()) {
        // The typed text is dropped; the next undo undoes.
        tearDownTextField();
        return;
    }
    session_.restore(false);
}

void LiveAnnotationCanvasView::redo() {
    if (isEditingText())
        return;
    session_.restore(true);
}

void LiveAnnotationCanvasView::clear() {
    if (isEditingText())
        tearDownTextField();
    clearLaser();
    // The trail's timer is gone: what it painted goes now.
    refreshLaserRepaint();
    if (document().elements.isEmpty())
        return;
    session_.recordedChange([this] {
        changeElements([](QList<AnnotationElement>& elements) { elements.clear(); });
        select(std::nullopt);
    });
    birthdays_.clear();
    stopExpiry();
    if (onDocumentChange)
        onDocumentChange();
}

// MARK: Selection

void LiveAnnotationCanvasView::selectAllElements() {
    if (document().elements.isEmpty())
        return;
    if (isEditingText())
        tearDownTextField();
    if (document().elements.isEmpty()) {
        select(std::nullopt);
        requestFullRepaint();
        return;
    }
    moves_.selectAll();
}

void LiveAnnotationCanvasView::duplicateSelection() {
    // The copies get their birth times from the fading tick; it must be running for that.
    if (commands_.duplicateSelected())
        ensureExpiry();
}

void LiveAnnotationCanvasView::changeSelectionLayer(bool forward, bool toEdge) {
    commands_.changeSelectionLayer(forward, toEdge);
}

void LiveAnnotationCanvasView::deleteSelection() {
    if (commands_.deleteSelected() && onDocumentChange)
        onDocumentChange();
}

// MARK: Colour, nudges, sizes

void LiveAnnotationCanvasView::setColor(const RGBAColor& color) {
    currentColor_ = color;
    if (liveSelection().isEmpty())
        return;
    // The stroke colour alone, whatever the kind: a fill keeps its own.
    session_.applyStyleToSelection([&](AnnotationElement& element) { element.style.strokeColor = color; });
    gestureChanged_ = true;
}

void LiveAnnotationCanvasView::nudgeSelection(double dx, double dy) {
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return;
    if (moves_.nudgeSelection(dx, dy))
        gestureChanged_ = true;
}

void LiveAnnotationCanvasView::applySize(LiveSizePreset preset) {
    const QList<QUuid> ids = liveSelection();
    if (ids.isEmpty()) {
        if (!LiveAnnotationTools::createsElement(tool_))
            return;
        const bool typeTool = tool_ == LiveAnnotationTool::text || tool_ == LiveAnnotationTool::step;
        const double base = typeTool ? fontSize_ : LiveAnnotationTools::defaultLineWidth(tool_);
        pendingSizes_[tool_] = LiveSizePresets::value(preset, base);
        return;
    }
    // One step even when nothing selected takes a size.
    session_.applyStyleToSelection([&](AnnotationElement& element) {
        const auto tool = liveTool(element.kind);
        if (!tool)
            return;
        if (*tool == LiveAnnotationTool::text || *tool == LiveAnnotationTool::step)
            element.style.fontSize = LiveSizePresets::value(preset, fontSize_);
        else
            element.style.lineWidth =
                LiveSizePresets::value(preset, LiveAnnotationTools::defaultLineWidth(*tool));
        gestureChanged_ = true;
    });
    if (onDocumentChange)
        onDocumentChange();
}

// MARK: Canvas size

void LiveAnnotationCanvasView::resizeTo(const QSizeF& size) {
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()))
        return;
    const QSize newSize(wholePixels(size.width()), wholePixels(size.height()));
    const QSizeF oldSize = document().pixelSize();
    if (QSizeF(newSize) == oldSize)
        return;
    if (isEditingText())
        tearDownTextField();
    clearLaser();
    const double sx = newSize.width() / oldSize.width();
    const double sy = newSize.height() / oldSize.height();
    const double s = std::min(sx, sy);
    QList<AnnotationElement> elements = document().elements;
    if (oldSize.width() > 0 && oldSize.height() > 0) {
        for (AnnotationElement& element : elements) {
            element.geometry = scaledGeometry(element.geometry, sx, sy);
            AnnotationStyle& style = element.style;
            style.lineWidth *= s;
            style.fontSize *= s;
            if (style.leaderTip)
                style.leaderTip = scaledPoint(*style.leaderTip, sx, sy);
            if (style.curvature != 0)
                style.curvature *= s;
        }
    }
    session_.replaceDocument(
        AnnotationDocument(transparentBase(QSizeF(newSize)), 1.0, std::nullopt, elements));
    // A run of nudges or wheel steps still open holds the ink at the old size: recorded into
    // the new history, an undo would bring that back.
    session_.dropBurst();
    requestFullRepaint();
}
