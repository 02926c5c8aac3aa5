#pragma once
// The content view of file stickers. Plain for now: the file's card (icon, name, size);
// the card pointer layer and the thumbnail come later.
#include "capture/stickers/PinnedContentPayload.h"
#include "capture/stickers/content/PinnedStickerContentContext.h"
#include "capture/stickers/content/PinnedStickerContentView.h"

class PinnedFileCardFace;

class PinnedFileView final : public PinnedStickerContentView {
    Q_OBJECT
public:
    PinnedFileView(const PinnedFilePayload& payload, PinnedImageSessionController& session,
                   PinnedStickerContentCallbacks callbacks, PinnedStickerContentContext context,
                   QWidget* parent = nullptr);

    PinnedFileCardFace* face() const { return face_; }

private:
    PinnedFileCardFace* face_;
};
