#pragma once
// The content view of PDF stickers. Plain for now: the document's pages in a scrolling
// PDF view inside the interactive container (the pages scroll without browsing; browsing
// lets them be clicked), or the file's name when the document cannot be read.
#include "capture/stickers/PinnedContentPayload.h"
#include "capture/stickers/content/PinnedBrowsableContentView.h"

class QPdfDocument;

class PinnedPDFView final : public PinnedBrowsableContentView {
    Q_OBJECT
public:
    PinnedPDFView(const PinnedPDFPayload& payload, PinnedImageSessionController& session,
                  PinnedStickerContentCallbacks callbacks, PinnedStickerContentContext context,
                  QWidget* parent = nullptr);

    // Null when the document could not be read.
    QPdfDocument* document() const { return document_; }

private:
    PinnedPDFView(const PinnedPDFPayload& payload, PinnedImageSessionController& session,
                  PinnedStickerContentCallbacks callbacks, PinnedStickerContentContext context,
                  QPdfDocument* document, QWidget* parent);

    QPdfDocument* document_;
};
