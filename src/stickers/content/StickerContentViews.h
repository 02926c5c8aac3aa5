#pragma once
// The content view of a sticker, chosen by its payload's kind: a picture (a movie by its
// frames), a text, a file card, a PDF, a link, an audio file, a document or colours.
#include "stickers/content/StickerContentContext.h"
#include "stickers/content/StickerContentView.h"

#include <memory>

class MediaPlayback;

namespace StickerContentViews {
// videoPlayback: the window controller's player of a movie picture (none for a still
// one); showsShadow: its shadow switch now. The view reads the session and reports
// through the callbacks.
std::unique_ptr<StickerContentView> make(const StickerPayload& payload, StickerSessionController& session,
                                         StickerContentCallbacks callbacks, StickerContentContext context,
                                         MediaPlayback* videoPlayback = nullptr, bool showsShadow = true);
} // namespace StickerContentViews
