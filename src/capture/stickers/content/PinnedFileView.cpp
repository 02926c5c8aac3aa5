#include "capture/stickers/content/PinnedFileView.h"

#include "capture/stickers/content/PinnedFileCardFace.h"
#include "platform/ApplicationIcons.h"

PinnedFileView::PinnedFileView(const PinnedFilePayload& payload, PinnedImageSessionController& session,
                               PinnedStickerContentCallbacks callbacks, PinnedStickerContentContext context,
                               QWidget* parent)
    : PinnedStickerContentView(PinnedContentPayload::Kind::file, session, std::move(callbacks), true,
                               parent) {
    face_ = new PinnedFileCardFace(payload.path, context.applicationIcons.iconForFile(payload.path));
    setContentWidget(face_);
}
