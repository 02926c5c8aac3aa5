#pragma once
// The content view of document stickers: the file through the shared FilePreviewView (a
// picture, a PDF's pages, a text file's beginning, a font's sample sheet) inside the
// interactive container, which moves, resizes and zooms the sticker and browses it after a
// double click; any other document as its file card (its 1024-point thumbnail or icon, its
// name and facts).
#include "stickers/content/StickerBrowsableContentView.h"
#include "stickers/model/StickerPayload.h"

class FilePreviewView;
class StickerFileCard;

class StickerDocumentView final : public StickerBrowsableContentView {
    Q_OBJECT
public:
    static constexpr double thumbnailMaxPixel = 1024;

    StickerDocumentView(const StickerDocumentPayload& payload, StickerSessionController& session,
                        StickerContentCallbacks callbacks, StickerContentContext context,
                        QWidget* parent = nullptr);

    // The preview of a document it can show; null when the card stands in.
    FilePreviewView* preview() const;
    StickerFileCard* card() const;
};
