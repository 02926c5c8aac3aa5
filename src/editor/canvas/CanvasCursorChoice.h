#pragma once
// Which pointer the annotation canvas shows: what a press would do at the pointer's
// spot (grab a handle, turn a corner radius, start a leader, turn the watermark, pan a
// magnifier, add or remove a bend point, move an element, draw a marquee, or draw with
// the active tool at its size and colour). What the spot offers and its pointer are the
// input router's answer (CanvasInputRouter::pointerTarget and cursorFor); only the pointer
// of the tool that draws is chosen here. A pure function of the hover state, the modifiers
// of the moment and the controller's state; the canvas gathers those and applies the
// result to itself.
#include "annotation/AnnotationElement.h"
#include "annotation/AnnotationTool.h"
#include "annotation/Handle.h"
#include "annotation/RGBAColor.h"
#include "editor/session/CanvasCursor.h"
#include "editor/session/SurfaceRules.h"
#include "platform/ModifierFlags.h"
#include "platform/Scheduler.h"

#include <QCursor>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

class AnnotationEditorController;
class QWidget;

// Everything the decision reads.
struct CanvasCursorInputs {
    // The canvas's hover state.
    bool overElement = false;       // an element body is under the pointer
    std::optional<Handle> handle;   // the selected element's handle under the pointer
    std::optional<QUuid> hoveredID; // the element under the pointer
    double imageScale = 1;          // view points per image pixel
    // Alt (option) and Ctrl (command) matter.
    ModifierFlags modifiers;
    // Whether a point could be inserted into the element at the pointer's position now:
    // it takes inserted points and the position is an insertion spot of it. Asked only
    // when Alt without Ctrl is held over the selected element; none when the canvas
    // has no window.
    std::function<bool(const AnnotationElement&)> insertionSpotAtPointer;

    // The controller's state.
    std::optional<QUuid> selectedID;
    std::optional<AnnotationElement> selectedElement; // the first element with that id
    QSizeF documentPixelSize;
    AnnotationTool tool = AnnotationTool::select;
    double lineWidth = 0;
    RGBAColor strokeColor;
    double fontSize = 0; // of the style a new element would get
    QString nextStepLabel;
    // The surface's rules of what the pointer offers.
    PressRules rules;

    // The controller's part filled from a controller; the canvas's part left as it is.
    CanvasCursorInputs& readController(const AnnotationEditorController& controller);
};

namespace CanvasCursorChoice {

// The pointer for the inputs; the first matching rule wins: handles before bodies,
// Alt's point removal and insertion, the open hand over a body, Ctrl's marquee over
// empty canvas, then the active tool.
CanvasCursor decide(const CanvasCursorInputs& inputs);
// The pointer of the active tool: the brush ring, the badge, the I-beam, the crosshair.
CanvasCursor toolCursor(const CanvasCursorInputs& inputs);
// The brush ring of a stroke width at a scale, at least 4 points wide.
CanvasCursor brush(double lineWidth, double imageScale, const RGBAColor& color);
// The freehand and highlighter tools draw with the brush ring.
bool drawsWithBrush(AnnotationTool tool);

// The modifiers held now, as the window system reports them.
ModifierFlags currentModifiers();

// Chooses and sets the canvas's pointer.
void updateCursor(QWidget* canvas, const CanvasCursorInputs& inputs);
// Sets the watermark dial's pointer for the controller's selected element.
void setWatermarkDialCursor(QWidget* canvas, const AnnotationEditorController& controller);
// After the stroke width changed by wheel or pinch: sets the brush ring now and once
// more one event-loop turn later (when the tool still draws with it), as the pointer may
// have been re-set meanwhile. The later step holds the canvas and controller weakly;
// the returned work (on the scheduler given) cancels it. Nothing happens, and the work is
// invalid, for a tool without a ring.
ScheduledWork refreshBrushCursorAfterAdjust(QWidget* canvas, AnnotationEditorController& controller,
                                            double imageScale, Scheduler& scheduler);

} // namespace CanvasCursorChoice
