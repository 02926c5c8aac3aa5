#pragma once
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <functional>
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

// Runs on the main thread once a drop or paste has finished: whether anything went in.
using Done = std::function<void(bool inserted)>;

// Drop: takes the dropped picture when the drag carries one, centred on the image point
// under the drop (used as it is, also outside the image; the controller keeps the
// element inside). Only the data of the type chosen is asked of the drag's source, and
// while the drop is handled: a source serves its data only until the drop is answered.
// The picture is decoded off the main thread and inserted before done runs. False,
// with the document unchanged and done not called, when the drop carries no picture.
bool drop(AnnotationEditorController& controller, const QMimeData& data, const QPointF& imagePoint,
          Done done = {});
bool drop(AnnotationEditorController& controller, const Clipboard& clipboard, const QPointF& imagePoint,
          Done done = {});

// The paste key (Ctrl+V) with no inline field open: the copied elements while the
// clipboard has not changed since they were copied, else a picture on the clipboard,
// else the copied elements. The copied elements that win outright go in at once;
// otherwise the clipboard's offer is read off the main thread, only the chosen type's
// data is fetched and the picture decoded there, and the insertion follows on the main
// thread (where a picture lands is taken from the view at the key press). done runs
// after, also when nothing went in. Returns whether the key is taken: the main thread
// cannot know what another program offers without waiting for it, so the key is taken
// whenever a read begins. The clipboard is the general one.
bool paste(AnnotationEditorController& controller, const PasteView& view, const Clipboard& clipboard,
           Done done = {});

// Where a pasted picture is centred: on the pointer when it is over the shown part of the
// image, else on the centre of the shown part; none (the base image's centre) when the
// whole image is shown.
std::optional<QPointF> pasteAnchor(const PasteView& view, const QSizeF& imageSize);

} // namespace CanvasDropPaste
