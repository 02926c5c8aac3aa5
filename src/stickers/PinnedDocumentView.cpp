#include "stickers/PinnedDocumentView.h"

#include "platform/Screens.h"
#include "preview/FilePreviewView.h"
#include "shared/localization/Localization.h"
#include "stickers/PinnedFileCard.h"
#include "stickers/PinnedInteractiveContainerView.h"

namespace {

QWidget* previewFor(const PinnedDocumentPayload& payload, const PinnedStickerContentContext& context) {
    auto* preview = new FilePreviewView();
    preview->setObjectName(QStringLiteral("documentPreview"));
    preview->showFile(payload.path);
    if (preview->currentKind() != FilePreviewView::Kind::facts)
        return preview;
    delete preview;
    const auto main = context.screens.mainScreen();
    return new PinnedFileCard(payload.path, PinnedDocumentView::thumbnailMaxPixel, main ? main->scale : 2.0);
}

} // namespace

PinnedDocumentView::PinnedDocumentView(const PinnedDocumentPayload& payload,
                                       PinnedImageSessionController& session,
                                       PinnedStickerContentCallbacks callbacks,
                                       PinnedStickerContentContext context, QWidget* parent)
    : PinnedBrowsableContentView(PinnedContentPayload::Kind::document, session, std::move(callbacks), context,
                                 previewFor(payload, context), parent) {
    // The document view has no hint of its own: it reads as the PDF view's.
    setToolTip(L(QStringLiteral("sticker.hint.pdf")));
}

FilePreviewView* PinnedDocumentView::preview() const {
    return qobject_cast<FilePreviewView*>(container()->content());
}

PinnedFileCard* PinnedDocumentView::card() const {
    return qobject_cast<PinnedFileCard*>(container()->content());
}
