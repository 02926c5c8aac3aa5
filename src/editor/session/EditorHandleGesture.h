#pragma once
#include "annotation/AnnotationElement.h"
#include "annotation/Handle.h"
#include "editor/session/SurfaceRules.h"

#include <QPointF>
#include <QUuid>
#include <optional>

class EditorDocumentSession;
class EditorStyleMemory;

// Handle gestures on the primary element: resize, rotation, panning and zooming the
// magnifier's lens, and inserting, removing and straightening curve points.
class EditorHandleGesture {
public:
    // The style controls follow the type size, the watermark tiling and the lens zoom; a
    // surface without them (the live canvas, which only resizes) passes none.
    EditorHandleGesture(EditorDocumentSession& session, EditorStyleMemory* style,
                        EditorHandleRules rules = {});

    void beginResize(const Handle& handle);
    std::optional<Handle> updateResize(const QPointF& point, bool constrained, bool fromCenter);
    bool isResizing() const { return activeHandle_.has_value(); }
    void endResize();
    void beginRotation();
    void updateRotation(double degrees);
    void beginLensPan(const QPointF& point);
    // Pans the lens of the element from the point on.
    void startLensPan(const QUuid& id, const QPointF& point);
    // False when no lens is being panned.
    bool panLensTo(const QPointF& point);
    void endLensPan();
    void setLensZoom(double zoom);
    void insertMidPoint(const QPointF& point);
    void removeMidPoint(int index);
    void straightenSelectedCurve();

private:
    void panLens(const QUuid& id, const QPointF& from, const QPointF& to);

    EditorDocumentSession& session_;
    EditorStyleMemory* style_;
    EditorHandleRules rules_;
    std::optional<Handle> activeHandle_;
    std::optional<AnnotationElement> resizeOriginalElement_;
    std::optional<QUuid> lensPanID_;
    std::optional<QPointF> lensPanLast_;
};
