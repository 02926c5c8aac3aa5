#pragma once
// The content view of document stickers: the file through the shared FilePreviewView (a
// picture, a PDF's pages, a text file's beginning, a font's sample sheet) inside the
// interactive container, which moves, resizes and zooms the sticker and browses it after a
// double click; any other document as its file card (its 1024-point thumbnail or icon, its
// name and facts).
#include "stickers/PinnedBrowsableContentView.h"
#include "stickers/PinnedContentPayload.h"

class FilePreviewView;
class PinnedFileCard;

class PinnedDocumentView final : public PinnedBrowsableContentView {
    Q_OBJECT
public:
    static constexpr double thumbnailMaxPixel = 1024;

    PinnedDocumentView(const PinnedDocumentPayload& payload, PinnedImageSessionController& session,
                       PinnedStickerContentCallbacks callbacks, PinnedStickerContentContext context,
                       QWidget* parent = nullptr);

    // The preview of a document it can show; null when the card stands in.
    FilePreviewView* preview() const;
    PinnedFileCard* card() const;
};
