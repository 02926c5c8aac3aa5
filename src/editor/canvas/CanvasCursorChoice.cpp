#include "editor/canvas/CanvasCursorChoice.h"

#include "editor/canvas/CanvasCursors.h"
#include "editor/session/AnnotationEditorController.h"
#include "editor/session/CanvasInputRouter.h"
#include "platform/KeyTable.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace {

using Shape = CanvasCursor::Shape;

bool insertsPoint(const CanvasCursorInputs& in) {
    if (!in.modifiers.contains(ModifierFlags::option()) || in.modifiers.contains(ModifierFlags::command()))
        return false;
    if (!in.selectedID || in.hoveredID != in.selectedID || !in.selectedElement)
        return false;
    return in.insertionSpotAtPointer && in.insertionSpotAtPointer(*in.selectedElement);
}

} // namespace

QCursor CanvasCursor::cursor(qreal devicePixelRatio) const {
    switch (shape) {
    case Shape::arrow:
        return QCursor(Qt::ArrowCursor);
    case Shape::crosshair:
        return QCursor(Qt::CrossCursor);
    case Shape::iBeam:
        return QCursor(Qt::IBeamCursor);
    case Shape::openHand:
        return QCursor(Qt::OpenHandCursor);
    case Shape::resizeLeftRight:
        return QCursor(Qt::SizeHorCursor);
    case Shape::resize:
        return CanvasCursors::resizeCursor(Handle::rect(rectHandle), degrees, devicePixelRatio)
            .value_or(QCursor(Qt::ArrowCursor));
    case Shape::cornerRadius:
        return CanvasCursors::cornerRadiusCursor(degrees, devicePixelRatio);
    case Shape::leaderSpawn:
        return CanvasCursors::leaderSpawnCursor(devicePixelRatio);
    case Shape::marquee:
        return CanvasCursors::marqueeCursor(devicePixelRatio);
    case Shape::pointDelete:
        return CanvasCursors::pointDeleteCursor(devicePixelRatio);
    case Shape::pointAdd:
        return CanvasCursors::pointAddCursor(devicePixelRatio);
    case Shape::brush:
        return CanvasCursors::brushCursor(diameter, color, devicePixelRatio);
    case Shape::badge:
        return CanvasCursors::badgeCursor(label, color, diameter, devicePixelRatio);
    case Shape::rotation:
        return CanvasCursors::rotationCursor(degrees, devicePixelRatio);
    }
    return QCursor(Qt::ArrowCursor);
}

CanvasCursorInputs& CanvasCursorInputs::readController(const AnnotationEditorController& controller) {
    const AnnotationDocument& document = controller.document();
    selectedID = controller.selectedID();
    selectedElement.reset();
    if (selectedID) {
        const auto found = std::find_if(document.elements.cbegin(), document.elements.cend(),
                                        [this](const AnnotationElement& e) { return e.id == *selectedID; });
        if (found != document.elements.cend())
            selectedElement = *found;
    }
    documentPixelSize = document.pixelSize();
    tool = controller.tool();
    lineWidth = controller.lineWidth();
    strokeColor = controller.strokeColor();
    fontSize = controller.styles().currentStyle().fontSize;
    nextStepLabel = controller.draftGesture().nextStepLabel();
    rules = controller.inputRouter().rules().presses;
    return *this;
}

namespace CanvasCursorChoice {

CanvasCursor toolCursor(const CanvasCursorInputs& in) {
    switch (in.tool) {
    case AnnotationTool::select:
        return CanvasCursor::of(Shape::arrow);
    case AnnotationTool::freehand:
    case AnnotationTool::highlighter:
        return CanvasCursorChoice::brush(in.lineWidth, in.imageScale, in.strokeColor);
    case AnnotationTool::text:
    case AnnotationTool::watermark:
        return CanvasCursor::of(Shape::iBeam);
    case AnnotationTool::stepBadge: {
        // A badge's radius in image pixels is its font size, at least 12.
        CanvasCursor cursor = CanvasCursor::of(Shape::badge);
        cursor.label = in.nextStepLabel;
        cursor.color = in.strokeColor;
        cursor.diameter = 2 * in.imageScale * std::max(in.fontSize, 12.0);
        return cursor;
    }
    case AnnotationTool::arrow:
    case AnnotationTool::line:
    case AnnotationTool::rectangle:
    case AnnotationTool::ellipse:
    case AnnotationTool::mosaic:
    case AnnotationTool::blur:
    case AnnotationTool::magnifier:
    case AnnotationTool::spotlight:
    case AnnotationTool::crop:
        return CanvasCursor::of(Shape::crosshair);
    }
    return CanvasCursor::of(Shape::arrow);
}

CanvasCursor decide(const CanvasCursorInputs& in) {
    PointerInput pointer;
    pointer.handle = in.handle;
    pointer.overElement = in.overElement;
    pointer.command = in.modifiers.contains(ModifierFlags::command());
    pointer.insertsPoint = [&in] { return insertsPoint(in); };
    const PointerTarget target = CanvasInputRouter::pointerTarget(in.rules, pointer);
    const CursorSubject subject{target, in.handle, in.selectedElement, in.documentPixelSize,
                                in.modifiers.contains(ModifierFlags::option())};
    if (const std::optional<CanvasCursor> cursor = CanvasInputRouter::cursorFor(in.rules, subject))
        return *cursor;
    return toolCursor(in);
}

CanvasCursor brush(double lineWidth, double imageScale, const RGBAColor& color) {
    CanvasCursor cursor = CanvasCursor::of(Shape::brush);
    cursor.diameter = std::max(lineWidth * imageScale, 4.0);
    cursor.color = color;
    return cursor;
}

bool drawsWithBrush(AnnotationTool tool) {
    return tool == AnnotationTool::freehand || tool == AnnotationTool::highlighter;
}

ModifierFlags currentModifiers() {
    return KeyTable::modifierFlagsFromQt(QGuiApplication::queryKeyboardModifiers());
}

void updateCursor(QWidget* canvas, const CanvasCursorInputs& inputs) {
    if (canvas)
        canvas->setCursor(decide(inputs).cursor(canvas->devicePixelRatioF()));
}

void setWatermarkDialCursor(QWidget* canvas, const AnnotationEditorController& controller) {
    if (!canvas)
        return;
    CanvasCursorInputs inputs;
    inputs.readController(controller);
    canvas->setCursor(CanvasInputRouter::watermarkDialCursor(inputs.selectedElement, inputs.documentPixelSize)
                          .cursor(canvas->devicePixelRatioF()));
}

ScheduledWork refreshBrushCursorAfterAdjust(QWidget* canvas, AnnotationEditorController& controller,
                                            double imageScale, Scheduler& scheduler) {
    if (!canvas || !drawsWithBrush(controller.tool()))
        return {};
    const QCursor ring = brush(controller.lineWidth(), imageScale, controller.strokeColor())
                             .cursor(canvas->devicePixelRatioF());
    canvas->setCursor(ring);
    return scheduler.schedule(0, [weakCanvas = QPointer<QWidget>(canvas),
                                  weakController = QPointer<AnnotationEditorController>(&controller), ring] {
        if (weakCanvas && weakController && drawsWithBrush(weakController->tool()))
            weakCanvas->setCursor(ring);
    });
}

} // namespace CanvasCursorChoice
