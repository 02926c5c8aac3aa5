#pragma once
// What can be pinned from the clipboard or a file. Least form until the sticker
// windows arrive: pictures only (other content gives none).
#include "capture/stickers/PinnedContentPayload.h"

#include <optional>

class Clipboard;

namespace PinnedContentPayloadResolver {
// The clipboard's picture as a payload without a file.
std::optional<PinnedContentPayload> payload(const Clipboard& clipboard);
// The picture of one file, read under scoped file access and Qt's allocation limit.
std::optional<PinnedContentPayload> payloadForSingleFilePath(const QString& path);
} // namespace PinnedContentPayloadResolver
