// Pictures dragged onto the canvas from other programs or the file manager.
#include "capture/canvas/AnnotationCanvasView.h"

#include "capture/canvas/CanvasDropPaste.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

void AnnotationCanvasView::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void AnnotationCanvasView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData() && CanvasDropPaste::acceptsDrag(controller_, isEditingText(), *event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void AnnotationCanvasView::dropEvent(QDropEvent* event) {
    if (!event->mimeData() ||
        !CanvasDropPaste::drop(controller_, *event->mimeData(), imagePoint(event->position()))) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    update();
}
