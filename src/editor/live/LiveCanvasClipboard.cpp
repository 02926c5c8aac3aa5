// Copy, cut and paste of live ink through the element clipboard the editor shares, pictures
// pasted from the clipboard, and pictures dropped onto the canvas. Pictures come from other
// programs: they are read through the editor's import, which keeps to local files, skips
// files and pictures too large to decode safely and scales what it reads down to the
// canvas's largest picture size. Whatever cannot be read changes nothing. A paste reads the
// clipboard off the main thread: the program that owns it may be slow to answer, or never.
#include "editor/live/LiveAnnotationCanvasView.h"

#include "annotation/AnnotationImage.h"
#include "editor/session/AnnotationElementClipboard.h"
#include "editor/session/AnnotationImageImport.h"
#include "editor/session/ClipboardPaste.h"
#include "platform/Clipboard.h"
#include "platform/MimeDataClipboard.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>

// MARK: Elements

bool LiveAnnotationCanvasView::copySelection(const Clipboard& clipboard) {
    return commands_.copySelected(clipboard);
}

bool LiveAnnotationCanvasView::cutSelection(const Clipboard& clipboard) {
    if (!commands_.cutSelected(clipboard))
        return false;
    if (onDocumentChange)
        onDocumentChange();
    return true;
}

bool LiveAnnotationCanvasView::pasteClipboard(const Clipboard& clipboard, PasteDone done) {
    if (!isDrawingEnabled_ || isEditingText())
        return false;
    ClipboardPaste::paste(clipboard, maxPastedPixel(), AnnotationElementClipboard::shared(), pasteReceiver(),
                          std::move(done));
    return true;
}

bool LiveAnnotationCanvasView::pasteStoredElements() {
    const QList<QUuid> pasted = commands_.pasteElements();
    if (pasted.isEmpty())
        return false;
    // Pasted ink fades like drawn ink.
    for (const QUuid& id : pasted)
        stampBirthday(id);
    if (onDocumentChange)
        onDocumentChange();
    return true;
}

// MARK: Pictures

bool LiveAnnotationCanvasView::pasteImage(const Clipboard& clipboard, PasteDone done) {
    if (!isDrawingEnabled_ || isEditingText())
        return false;
    ClipboardPaste::readOffer(clipboard, maxPastedPixel(), AnnotationElementClipboard::shared(), std::nullopt,
                              pasteReceiver(), std::move(done));
    return true;
}

int LiveAnnotationCanvasView::maxPastedPixel() const {
    return AnnotationImageImport::maxPixelForCanvas(QSizeF(size()));
}

ClipboardPaste::Receiver LiveAnnotationCanvasView::pasteReceiver() {
    // Where the pointer is at the key; only a canvas on screen has a pointer over it.
    std::optional<QPointF> anchor;
    if (isVisible()) {
        const QPointF pointer = mapFromGlobal(QCursor::pos());
        if (QRectF(rect()).contains(pointer))
            anchor = pointer;
    }
    const QPointer<LiveAnnotationCanvasView> self(this);
    return {
        // Drawing may have gone off, or a text field opened, while the offer was read.
        .stillWanted = [self] { return self && self->isDrawingEnabled_ && !self->isEditingText(); },
        .insertElements = [self] { return self->pasteStoredElements(); },
        .insertPicture = [self, anchor](const AnnotationImage& image) { self->insertImage(image, anchor); },
    };
}

double LiveAnnotationCanvasView::pointsPerPixel() const {
    // The scale of the canvas's window, else of its screen.
    const double scale = devicePixelRatioF();
    return scale >= 1 ? 1 / scale : 1;
}

QUuid LiveAnnotationCanvasView::insertImage(const AnnotationImage& image, std::optional<QPointF> imagePoint) {
    if (isEditingText())
        tearDownTextField();
    const QUuid id = commands_.insertImage(
        image, imagePoint, EditorElementCommands::PictureCanvas{QSizeF(size()), pointsPerPixel()});
    stampBirthday(id);
    if (onDocumentChange)
        onDocumentChange();
    return id;
}

// MARK: Drops

void LiveAnnotationCanvasView::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void LiveAnnotationCanvasView::dragMoveEvent(QDragMoveEvent* event) {
    if (isDrawingEnabled_ && event->mimeData() &&
        AnnotationImageImport::canImport(MimeDataClipboard(*event->mimeData()))) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void LiveAnnotationCanvasView::dropEvent(QDropEvent* event) {
    if (!isDrawingEnabled_ || !event->mimeData()) {
        event->ignore();
        return;
    }
    // Read while the drop is handled: the source serves its data only until it is answered.
    const auto image = AnnotationImageImport::payload(
        MimeDataClipboard(*event->mimeData()), AnnotationImageImport::maxPixelForCanvas(QSizeF(size())));
    if (!image) {
        event->ignore();
        return;
    }
    // Widget points are image points. An open text edit does not stop a drop: the
    // insertion closes it.
    insertImage(*image, event->position());
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
