#include "stickers/model/StickerPayloadResolver.h"

#include "clipboard/ClipboardReader.h"
#include "core/clips/ClipClassification.h"
#include "core/clips/ClipItem.h"
#include "core/clips/FileURLPathDecoder.h"
#include "core/clips/PlainTextDecoding.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardTypes.h"
#include "stickers/model/StickerImagePayloadResolver.h"

#include <QFileInfo>

namespace {

// The kind of the clipboard's content. X11 programs offer pictures under MIME types,
// which the type identifiers' classification does not know: they count as pictures.
ClipKind classify(const Representations& representations, const std::optional<QString>& text) {
    QStringList types;
    for (const Representation& representation : representations)
        types.append(StickerImagePayloadResolver::isImageType(representation.uti) ? ClipboardTypes::image
                                                                                  : representation.uti);
    return ClipKinds::classify(types, text);
}

std::optional<StickerPayload> singleFile(const QString& path) {
    if (auto picture = StickerImagePayloadResolver::payloadForFilePath(path))
        return StickerPayload(std::move(*picture));
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const QString extension = info.suffix();
    if (extension.toLower() == QStringLiteral("pdf"))
        return StickerPayload(StickerPDFPayload{path});
    if (ClipboardTypes::isAudioFileExtension(extension))
        return StickerPayload(StickerAudioPayload{path});
    if (auto text = StickerTextFilePayloadLoader::payloadForFilePath(path))
        return StickerPayload(std::move(*text));
    return StickerPayload(StickerFilePayload{path});
}

std::optional<StickerPayload> payloadOf(ClipKind kind, const QString& title,
                                        const std::optional<QString>& storedPlainText,
                                        const Representations& representations) {
    if (auto picture = StickerImagePayloadResolver::payload(kind, title, representations))
        return StickerPayload(std::move(*picture));
    if (kind == ClipKind::fileURL) {
        const QStringList paths = FileURLPathDecoder::paths(representations);
        if (paths.size() != 1)
            return std::nullopt;
        return singleFile(paths.first());
    }
    const std::optional<QString> text = storedPlainText && !storedPlainText->isEmpty()
                                            ? storedPlainText
                                            : PlainTextDecoding::text(representations);
    if (!text)
        return std::nullopt;
    if (const std::optional<QUrl> url = ClipSubkinds::linkURL(text)) {
        const QString scheme = url->scheme().toLower();
        if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"))
            return StickerPayload(StickerLinkPayload{*url, *text});
    }
    if (kind == ClipKind::text || kind == ClipKind::richText || kind == ClipKind::html ||
        kind == ClipKind::link)
        return StickerPayload(StickerTextPayload{*text, title, false});
    // A picture that does not decode and whose text is no web address.
    return std::nullopt;
}

std::optional<StickerPayload> fromRepresentations(const Representations& reps) {
    if (reps.isEmpty())
        return std::nullopt;
    const std::optional<QString> text = ClipboardReader::derivePlainText(reps);
    const ClipKind kind = classify(reps, text);
    if (kind == ClipKind::color || kind == ClipKind::other)
        return std::nullopt;
    const QString title = ClipboardReader::preview(kind, text, reps, std::nullopt);
    return payloadOf(kind, title, text, reps);
}

} // namespace

Representations StickerPayloadResolver::representations(const Clipboard& clipboard) {
    Representations result;
    for (const ClipboardItem& item : clipboard.items())
        for (const auto& [type, data] : item.representations())
            result.append(Representation{type, data});
    return result;
}

std::optional<StickerPayload> StickerPayloadResolver::payload(const Clipboard& clipboard) {
    return fromRepresentations(representations(clipboard));
}

QList<StickerPayload> StickerPayloadResolver::payloads(const Clipboard& clipboard) {
    const Representations reps = representations(clipboard);
    if (reps.isEmpty())
        return {};
    const ClipKind kind = classify(reps, ClipboardReader::derivePlainText(reps));
    if (kind == ClipKind::fileURL) {
        const QStringList paths = FileURLPathDecoder::paths(reps);
        if (paths.size() >= 2) {
            QList<StickerPayload> result;
            for (const QString& path : paths)
                if (auto one = singleFile(path))
                    result.append(std::move(*one));
            return result;
        }
    }
    if (auto one = fromRepresentations(reps))
        return {std::move(*one)};
    return {};
}

std::optional<StickerPayload> StickerPayloadResolver::payloadForClip(const ClipItem& clip,
                                                                     const Representations& representations) {
    return payloadOf(clip.kind, clip.preview, clip.plainText, representations);
}

std::optional<StickerPayload> StickerPayloadResolver::payloadForSingleFilePath(const QString& path) {
    return singleFile(path);
}
