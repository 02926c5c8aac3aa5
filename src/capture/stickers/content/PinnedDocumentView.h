#pragma once
// The content view of document stickers. Plain for now: a text document's text in a
// scrolling read-only view, any other document as its file card, inside the interactive
// container.
#include "capture/stickers/PinnedContentPayload.h"
#include "capture/stickers/content/PinnedBrowsableContentView.h"

class PinnedDocumentView final : public PinnedBrowsableContentView {
    Q_OBJECT
public:
    // The most of a text document that is shown.
    static constexpr qint64 maximumTextBytes = 1 << 20;

    PinnedDocumentView(const PinnedDocumentPayload& payload, PinnedImageSessionController& session,
                       PinnedStickerContentCallbacks callbacks, PinnedStickerContentContext context,
                       QWidget* parent = nullptr);
};
