#pragma once
// Tells an animated picture from a still one by its encoded bytes.
#include <QByteArray>

namespace StickerImageFrameCount {
// True when the decoders count more than one frame in the data (an animated GIF or WebP).
bool isMultiFrame(const QByteArray& data);
} // namespace StickerImageFrameCount
