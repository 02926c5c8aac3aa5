#pragma once
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

class AnnotationEditorController;
class Clipboard;
class QMimeData;

// What the canvas does with dragged and pasted pictures; the canvas forwards its drag
// events and its paste key here, with its own mapping already applied (image pixels,
// origin at the base image's top-left, y down). Bad drops and pastes change nothing.
namespace CanvasDropPaste {

// The canvas's view of the base image when a paste key arrives.
struct PasteView {
    // The part of the base image the canvas shows; none when it shows all of it.
    std::optional<QRectF> visibleImageRect;
    // The pointer's image point while the pointer is over the canvas; none otherwise
    // (also when the canvas has no window).
    std::optional<QPointF> pointerImagePoint;
};

// Drag enter and drag move: whether the canvas takes the drag now (as a copy). Refused
// while an inline text field is open or text-recognition mode is on.
bool acceptsDrag(const AnnotationEditorController& controller, bool inlineFieldOpen, const QMimeData& data);
bool acceptsDrag(const AnnotationEditorController& controller, bool inlineFieldOpen,
                 const Clipboard& clipboard);

// Drop: inserts the dropped picture centred on the image point under the drop (used as
// it is, also outside the image; the controller keeps the element inside). False, with
// the document unchanged, when the drop carries no picture that imports.
bool drop(AnnotationEditorController& controller, const QMimeData& data, const QPointF& imagePoint);
bool drop(AnnotationEditorController& controller, const Clipboard& clipboard, const QPointF& imagePoint);

// The paste key (Ctrl+V) with no inline field open: the copied elements while the
// clipboard has not changed since they were copied, else a picture on the clipboard,
// else the copied elements. False when nothing was pasted: the key then goes on to
// the canvas's parent.
bool paste(AnnotationEditorController& controller, const PasteView& view);
bool paste(AnnotationEditorController& controller, const PasteView& view, const Clipboard& clipboard);

// Where a pasted picture is centred: on the pointer when it is over the shown part of the
// image, else on the centre of the shown part; none (the base image's centre) when the
// whole image is shown.
std::optional<QPointF> pasteAnchor(const PasteView& view, const QSizeF& imageSize);

} // namespace CanvasDropPaste
