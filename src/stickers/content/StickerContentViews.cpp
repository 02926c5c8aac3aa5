#include "stickers/content/StickerContentViews.h"

#include "stickers/content/StickerAudioView.h"
#include "stickers/content/StickerColorView.h"
#include "stickers/content/StickerDocumentView.h"
#include "stickers/content/StickerFileView.h"
#include "stickers/content/StickerLinkView.h"
#include "stickers/content/StickerPDFView.h"
#include "stickers/content/StickerPictureView.h"
#include "stickers/content/StickerTextView.h"

std::unique_ptr<StickerContentView>
StickerContentViews::make(const StickerPayload& payload, StickerSessionController& session,
                          StickerContentCallbacks callbacks, StickerContentContext context,
                          MediaPlayback* videoPlayback, bool showsShadow) {
    return std::visit(
        [&](const auto& value) -> std::unique_ptr<StickerContentView> {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, StickerImagePayload>)
                return std::make_unique<StickerPictureView>(
                    value.image, value.videoPath ? videoPlayback : nullptr, showsShadow, session,
                    context.screens, std::move(callbacks));
            else if constexpr (std::is_same_v<T, StickerTextPayload>)
                return std::make_unique<StickerTextView>(session, std::move(callbacks), context);
            else if constexpr (std::is_same_v<T, StickerFilePayload>)
                return std::make_unique<StickerFileView>(value, session, std::move(callbacks), context);
            else if constexpr (std::is_same_v<T, StickerPDFPayload>)
                return std::make_unique<StickerPDFView>(value, session, std::move(callbacks), context);
            else if constexpr (std::is_same_v<T, StickerLinkPayload>)
                return std::make_unique<StickerLinkView>(value, session, std::move(callbacks), context);
            else if constexpr (std::is_same_v<T, StickerAudioPayload>)
                return std::make_unique<StickerAudioView>(value, session, std::move(callbacks), context);
            else if constexpr (std::is_same_v<T, StickerDocumentPayload>)
                return std::make_unique<StickerDocumentView>(value, session, std::move(callbacks), context);
            else
                return std::make_unique<StickerColorView>(value, session, std::move(callbacks), context);
        },
        payload.value());
}
