// Pictures dragged onto the canvas from other programs or the file manager.
#include "editor/canvas/AnnotationCanvasView.h"

#include "editor/canvas/CanvasDropPaste.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPointer>
#include <utility>

void AnnotationCanvasView::dragEnterEvent(QDragEnterEvent* event) {
    dragEnteredWithField_ = isEditingText();
    dragMoveEvent(event);
}

void AnnotationCanvasView::dragMoveEvent(QDragMoveEvent* event) {
    const bool fieldOpen = dragEnteredWithField_ || isEditingText();
    if (event->mimeData() && CanvasDropPaste::acceptsDrag(controller_, fieldOpen, *event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void AnnotationCanvasView::dragLeaveEvent(QDragLeaveEvent* event) {
    dragEnteredWithField_ = false;
    QWidget::dragLeaveEvent(event);
}

void AnnotationCanvasView::dropEvent(QDropEvent* event) {
    // Only a drop the drag test took arrives here, unless the field state moved since.
    const bool refused = std::exchange(dragEnteredWithField_, false) || isEditingText();
    QPointer<AnnotationCanvasView> self(this);
    if (refused || !event->mimeData() ||
        !CanvasDropPaste::drop(controller_, *event->mimeData(), imagePoint(event->position()),
                               [self](bool inserted) {
                                   if (self && inserted)
                                       self->update();
                               })) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
