#include "capture/canvas/CanvasDropPaste.h"

#include "capture/editor/AnnotationEditorController.h"
#include "capture/editor/AnnotationElementClipboard.h"
#include "capture/editor/AnnotationImageImport.h"
#include "platform/Clipboard.h"
#include "platform/MimeDataClipboard.h"
#include "platform/Platform.h"

namespace {

int maxPixelFor(const AnnotationEditorController& controller) {
    return AnnotationImageImport::maxPixelForCanvas(controller.document().pixelSize());
}

} // namespace

bool CanvasDropPaste::acceptsDrag(const AnnotationEditorController& controller, bool inlineFieldOpen,
                                  const QMimeData& data) {
    return acceptsDrag(controller, inlineFieldOpen, MimeDataClipboard(data));
}

bool CanvasDropPaste::acceptsDrag(const AnnotationEditorController& controller, bool inlineFieldOpen,
                                  const Clipboard& clipboard) {
    if (inlineFieldOpen || controller.ocrMode())
        return false;
    return AnnotationImageImport::canImport(clipboard);
}

bool CanvasDropPaste::drop(AnnotationEditorController& controller, const QMimeData& data,
                           const QPointF& imagePoint) {
    return drop(controller, MimeDataClipboard(data), imagePoint);
}

bool CanvasDropPaste::drop(AnnotationEditorController& controller, const Clipboard& clipboard,
                           const QPointF& imagePoint) {
    const auto image = AnnotationImageImport::payload(clipboard, maxPixelFor(controller));
    if (!image)
        return false;
    controller.insertImage(*image, imagePoint);
    return true;
}

bool CanvasDropPaste::paste(AnnotationEditorController& controller, const PasteView& view) {
    return paste(controller, view, Platform::generalClipboard());
}

bool CanvasDropPaste::paste(AnnotationEditorController& controller, const PasteView& view,
                            const Clipboard& clipboard) {
    // Another program's clipboard content is read once, and only when the choice needs it.
    std::optional<QList<ClipboardItem>> items;
    const auto choice = AnnotationElementClipboard::shared().choice(clipboard.changeCount(), [&] {
        items = clipboard.items();
        return AnnotationImageImport::canImport(*items);
    });
    switch (choice) {
    case AnnotationElementClipboard::Choice::elements:
        return controller.pasteElement();
    case AnnotationElementClipboard::Choice::systemImage: {
        const auto image = AnnotationImageImport::payload(*items, maxPixelFor(controller));
        if (!image)
            return false;
        controller.insertImage(*image, pasteAnchor(view, controller.document().pixelSize()));
        return true;
    }
    case AnnotationElementClipboard::Choice::nothing:
        break;
    }
    return false;
}

std::optional<QPointF> CanvasDropPaste::pasteAnchor(const PasteView& view, const QSizeF& imageSize) {
    const QRectF image(QPointF(0, 0), imageSize);
    const QRectF shown = view.visibleImageRect ? view.visibleImageRect->intersected(image) : image;
    if (shown.isEmpty())
        return std::nullopt;
    if (view.pointerImagePoint) {
        const QPointF p = *view.pointerImagePoint;
        // Closed on every side: a pointer on the image's last row or column is over it.
        if (p.x() >= shown.left() && p.x() <= shown.right() && p.y() >= shown.top() &&
            p.y() <= shown.bottom())
            return p;
    }
    if (shown == image)
        return std::nullopt;
    return shown.center();
}
