#pragma once
// What the user wants to pin, from the clipboard, a clip record or one file, as a sticker
// payload. Content is tried in a fixed order: a picture, then a web address, then text;
// one file becomes a picture or movie, a PDF, an audio file, a small text file or else a
// file card. None when nothing pinnable is found (a colour, several files, an unreadable
// file). Main thread; files are read synchronously, within limits.
#include "core/clips/Representation.h"
#include "stickers/model/StickerPayload.h"

#include <QList>
#include <optional>

class Clipboard;
struct ClipItem;

namespace StickerPayloadResolver {
// Every representation of every item on the clipboard, items in order.
Representations representations(const Clipboard& clipboard);
std::optional<StickerPayload> payload(const Clipboard& clipboard);
// Several copied files give one payload each (those that resolve), in order; anything
// else what payload() gives, or nothing.
QList<StickerPayload> payloads(const Clipboard& clipboard);
std::optional<StickerPayload> payloadForClip(const ClipItem& clip, const Representations& representations);
std::optional<StickerPayload> payloadForSingleFilePath(const QString& path);
} // namespace StickerPayloadResolver
