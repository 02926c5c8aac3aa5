#include "stickers/PinnedStickerContentViews.h"

#include "stickers/PinnedAudioView.h"
#include "stickers/PinnedColorView.h"
#include "stickers/PinnedDocumentView.h"
#include "stickers/PinnedFileView.h"
#include "stickers/PinnedImageView.h"
#include "stickers/PinnedLinkView.h"
#include "stickers/PinnedPDFView.h"
#include "stickers/PinnedTextView.h"

std::unique_ptr<PinnedStickerContentView>
PinnedStickerContentViews::make(const PinnedContentPayload& payload, PinnedImageSessionController& session,
                                PinnedStickerContentCallbacks callbacks, PinnedStickerContentContext context,
                                MediaPlayback* videoPlayback, bool showsShadow) {
    return std::visit(
        [&](const auto& value) -> std::unique_ptr<PinnedStickerContentView> {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, PinnedImagePayload>)
                return std::make_unique<PinnedImageView>(
                    value.image, value.videoPath ? videoPlayback : nullptr, showsShadow, session,
                    context.screens, std::move(callbacks));
            else if constexpr (std::is_same_v<T, PinnedTextPayload>)
                return std::make_unique<PinnedTextView>(session, std::move(callbacks), context);
            else if constexpr (std::is_same_v<T, PinnedFilePayload>)
                return std::make_unique<PinnedFileView>(value, session, std::move(callbacks), context);
            else if constexpr (std::is_same_v<T, PinnedPDFPayload>)
                return std::make_unique<PinnedPDFView>(value, session, std::move(callbacks), context);
            else if constexpr (std::is_same_v<T, PinnedLinkPayload>)
                return std::make_unique<PinnedLinkView>(value, session, std::move(callbacks), context);
            else if constexpr (std::is_same_v<T, PinnedAudioPayload>)
                return std::make_unique<PinnedAudioView>(value, session, std::move(callbacks), context);
            else if constexpr (std::is_same_v<T, PinnedDocumentPayload>)
                return std::make_unique<PinnedDocumentView>(value, session, std::move(callbacks), context);
            else
                return std::make_unique<PinnedColorView>(value, session, std::move(callbacks), context);
        },
        payload.value());
}
