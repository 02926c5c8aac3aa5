#pragma once
// Pictures and movies to pin, from clipboard representations or from a file. Every
// picture is read within the clipboard thumbnails' limits: data or files larger than
// ThumbnailMaker::maxInputBytes, or pictures of more than ThumbnailMaker::maxInputPixels
// by their header, are refused before they are decoded (files before they are read).
#include "core/clips/ClipKind.h"
#include "core/clips/Representation.h"
#include "stickers/model/StickerPayload.h"

#include <QSet>
#include <optional>

struct ClipItem;

namespace StickerImagePayloadResolver {
// The extensions read as picture files.
const QSet<QString>& imageFileExtensions();

// A movie by its first frame (PNG), or a picture file. A PNG, JPEG, TIFF or GIF keeps
// its bytes and type; any other picture (BMP, WebP, ICO…) goes as PNG, so the bytes
// always are what their type says. PNGs of pixels are made when first needed. None for anything else or what
// does not decode.
std::optional<StickerImagePayload> payloadForFilePath(const QString& path);
// The one file of a file-URL clip, or the best picture representation of an image clip,
// kept as it is under its own type.
std::optional<StickerImagePayload> payload(ClipKind kind, const QString& title,
                                           const Representations& representations);
// The same with the clip's kind and preview.
std::optional<StickerImagePayload> payloadForClip(const ClipItem& clip,
                                                  const Representations& representations);
// A picture or movie file by its extension.
bool isPinnableMediaPath(const QString& path);
// Whether a clipboard type names a picture: the type identifiers, and the MIME image
// types other programs offer on X11.
bool isImageType(const QString& type);
// The picture representations in the order they are tried: PNG, TIFF, JPEG, GIF, the
// generic picture type, then every other picture type in offered order.
QList<const Representation*> imageRepresentationOrder(const Representations& representations);
} // namespace StickerImagePayloadResolver

// Small plain-text files as text stickers.
namespace StickerTextFilePayloadLoader {
inline constexpr qint64 maxBytes = 262144;
// A file with a plain-text extension of 1...maxBytes bytes (its size checked before it is
// read) whose text is not blank; the text untrimmed, titled with the file name.
std::optional<StickerTextPayload> payloadForFilePath(const QString& path);
} // namespace StickerTextFilePayloadLoader
