#include "stickers/content/StickerDocumentView.h"

#include "platform/Screens.h"
#include "preview/FilePreviewView.h"
#include "shared/localization/Localization.h"
#include "stickers/content/StickerBrowseContainer.h"
#include "stickers/content/StickerFileCard.h"

namespace {

QWidget* previewFor(const StickerDocumentPayload& payload, const StickerContentContext& context) {
    auto* preview = new FilePreviewView();
    preview->setObjectName(QStringLiteral("documentPreview"));
    preview->showFile(payload.path);
    if (preview->currentKind() != FilePreviewView::Kind::facts)
        return preview;
    delete preview;
    const auto main = context.screens.mainScreen();
    return new StickerFileCard(payload.path, StickerDocumentView::thumbnailMaxPixel,
                               main ? main->scale : 2.0);
}

} // namespace

StickerDocumentView::StickerDocumentView(const StickerDocumentPayload& payload,
                                         StickerSessionController& session, StickerContentCallbacks callbacks,
                                         StickerContentContext context, QWidget* parent)
    : StickerBrowsableContentView(StickerPayload::Kind::document, session, std::move(callbacks), context,
                                  previewFor(payload, context), parent) {
    // The document view has no hint of its own: it reads as the PDF view's.
    setToolTip(L(QStringLiteral("sticker.hint.pdf")));
}

FilePreviewView* StickerDocumentView::preview() const {
    return qobject_cast<FilePreviewView*>(container()->content());
}

StickerFileCard* StickerDocumentView::card() const {
    return qobject_cast<StickerFileCard*>(container()->content());
}
