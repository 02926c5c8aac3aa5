#include "editor/canvas/CanvasCursorChoice.h"

#include "annotation/ElementRotation.h"
#include "annotation/HandleLayout.h"
#include "editor/canvas/CanvasCursors.h"
#include "editor/session/AnnotationEditorController.h"
#include "editor/session/CanvasInputRouter.h"
#include "platform/KeyTable.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using Shape = CanvasCursor::Shape;

bool isWatermark(const AnnotationElement& element) {
    return element.kind.is(AnnotationKind::Case::watermark);
}

double rotationOf(const std::optional<AnnotationElement>& element) {
    return element ? ElementRotation::degrees(*element) : 0.0;
}

CanvasCursor withHandle(const CanvasCursorInputs& in, const Handle& handle) {
    const bool option = in.modifiers.contains(ModifierFlags::option());
    switch (handle.kind()) {
    case Handle::Case::curveMid:
    case Handle::Case::midPoint:
        if (option)
            return CanvasCursor::of(Shape::pointDelete);
        break;
    case Handle::Case::cornerRadius: {
        CanvasCursor cursor = CanvasCursor::of(Shape::cornerRadius);
        cursor.degrees = rotationOf(in.selectedElement);
        return cursor;
    }
    case Handle::Case::leaderSpawn:
        return CanvasCursor::of(Shape::leaderSpawn);
    case Handle::Case::watermarkDial:
        return CanvasCursorChoice::watermarkDial(in.selectedElement, in.documentPixelSize);
    case Handle::Case::lensPan:
        return CanvasCursor::of(Shape::openHand);
    case Handle::Case::lensZoom:
        return CanvasCursor::of(Shape::resizeLeftRight);
    default:
        break;
    }
    // Only box handles have a drawn arrow; the others keep the system arrow.
    if (!handle.is(Handle::Case::rect))
        return CanvasCursor::of(Shape::arrow);
    CanvasCursor cursor = CanvasCursor::of(Shape::resize);
    cursor.rectHandle = handle.rectHandle();
    if (in.selectedElement)
        cursor.degrees = isWatermark(*in.selectedElement) ? in.selectedElement->style.watermarkAngle
                                                          : ElementRotation::degrees(*in.selectedElement);
    return cursor;
}

bool insertsPoint(const CanvasCursorInputs& in) {
    if (!in.modifiers.contains(ModifierFlags::option()) || in.modifiers.contains(ModifierFlags::command()))
        return false;
    if (!in.selectedID || in.hoveredID != in.selectedID || !in.selectedElement)
        return false;
    return in.insertionSpotAtPointer && in.insertionSpotAtPointer(*in.selectedElement);
}

CanvasCursor byTool(const CanvasCursorInputs& in) {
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
    fontSize = controller.currentStyle().fontSize;
    nextStepLabel = controller.draftGesture().nextStepLabel();
    rules = controller.inputRouter().rules().presses;
    return *this;
}

namespace CanvasCursorChoice {

CanvasCursor decide(const CanvasCursorInputs& in) {
    PointerInput pointer;
    pointer.handle = in.handle;
    pointer.overElement = in.overElement;
    pointer.command = in.modifiers.contains(ModifierFlags::command());
    pointer.insertsPoint = [&in] { return insertsPoint(in); };
    switch (CanvasInputRouter::pointerTarget(in.rules, pointer)) {
    case PointerTarget::handle:
        return withHandle(in, *in.handle);
    case PointerTarget::insertPoint:
        return CanvasCursor::of(Shape::pointAdd);
    case PointerTarget::element:
        return CanvasCursor::of(Shape::openHand);
    case PointerTarget::marquee:
        return CanvasCursor::of(Shape::marquee);
    case PointerTarget::tool:
        break;
    }
    return byTool(in);
}

CanvasCursor watermarkDial(const std::optional<AnnotationElement>& selected,
                           const QSizeF& documentPixelSize) {
    if (!selected || !isWatermark(*selected))
        return CanvasCursor::of(Shape::arrow);
    const QList<HandlePlacement> handles = HandleLayout::handles(*selected);
    const auto dial = std::find_if(handles.cbegin(), handles.cend(), [](const HandlePlacement& placement) {
        return placement.handle.is(Handle::Case::watermarkDial);
    });
    if (dial == handles.cend())
        return CanvasCursor::of(Shape::arrow);
    const QSizeF offset = selected->style.watermarkOffset;
    const QPointF centre(documentPixelSize.width() * 0.5 + offset.width(),
                         documentPixelSize.height() * 0.5 + offset.height());
    // Image to view points is a positive scale with y turned upward, so the direction
    // on screen needs only the flip of the vertical difference.
    const double radians = std::atan2(-(dial->point.y() - centre.y()), dial->point.x() - centre.x());
    CanvasCursor cursor = CanvasCursor::of(Shape::rotation);
    cursor.degrees = radians * 180.0 / std::numbers::pi;
    return cursor;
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
    canvas->setCursor(
        watermarkDial(inputs.selectedElement, inputs.documentPixelSize).cursor(canvas->devicePixelRatioF()));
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
