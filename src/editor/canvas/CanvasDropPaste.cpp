#include "editor/canvas/CanvasDropPaste.h"

#include "annotation/AnnotationImageDecodeCache.h"
#include "editor/session/AnnotationEditorController.h"
#include "editor/session/AnnotationElementClipboard.h"
#include "editor/session/AnnotationImageImport.h"
#include "editor/session/ClipboardPaste.h"
#include "platform/Clipboard.h"
#include "platform/MimeDataClipboard.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace {

// Hands the work to the main thread from any thread.
void onMainThread(std::function<void()> work) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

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
                           const QPointF& imagePoint, Done done) {
    return drop(controller, MimeDataClipboard(data), imagePoint, std::move(done));
}

bool CanvasDropPaste::drop(AnnotationEditorController& controller, const Clipboard& clipboard,
                           const QPointF& imagePoint, Done done) {
    auto encoded = AnnotationImageImport::encodedPicture(clipboard);
    if (!encoded)
        return false;
    QThreadPool::globalInstance()->start([controller = QPointer(&controller), encoded = std::move(*encoded),
                                          maxPixel = maxPixelFor(controller), imagePoint,
                                          done = std::move(done)] {
        auto image = AnnotationImageImport::payloadFromEncoded(encoded, maxPixel);
        // Decoded here for the canvas's first paint, which would otherwise decode the
        // picture on the main thread.
        if (image)
            AnnotationImageDecodeCache::imageFor(*image);
        onMainThread([controller, image = std::move(image), imagePoint, done] {
            const bool inserted = controller && image;
            if (inserted)
                controller->elementCommands().insertImage(*image, imagePoint);
            if (done)
                done(inserted);
        });
    });
    return true;
}

bool CanvasDropPaste::paste(AnnotationEditorController& controller, const PasteView& view,
                            const Clipboard& clipboard, Done done) {
    const auto anchor = pasteAnchor(view, controller.document().pixelSize());
    const QPointer<AnnotationEditorController> editor(&controller);
    ClipboardPaste::Receiver receiver{
        .stillWanted = [editor] { return bool(editor); },
        .insertElements = [editor] { return !editor->elementCommands().pasteElements().isEmpty(); },
        .insertPicture =
            [editor, anchor](const auto& image) { editor->elementCommands().insertImage(image, anchor); },
    };
    // Copied elements that win at once answer whether they went in; a read answers later.
    return ClipboardPaste::paste(clipboard, maxPixelFor(controller), AnnotationElementClipboard::shared(),
                                 std::move(receiver), std::move(done))
        .value_or(true);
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
