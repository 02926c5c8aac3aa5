#include "stickers/PinnedContentPayload.h"

#include "clipboard/OwnClipboard.h"
#include "stickers/PinnedImageFrameCount.h"

#include <QDir>
#include <QFileInfo>

QUrl PinnedFileReference::url(const QString& path) {
    return QUrl::fromLocalFile(path);
}

QString PinnedFileReference::title(const QString& path) {
    const QString cleaned = QDir::cleanPath(path);
    if (cleaned == QStringLiteral("/"))
        return cleaned;
    return QFileInfo(cleaned).fileName();
}

QString PinnedLinkPayload::title() const {
    const QString host = url.host();
    return host.isEmpty() ? text : host;
}

std::optional<QString> PinnedContentPayload::filePath() const {
    return std::visit(
        [](const auto& payload) -> std::optional<QString> {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, PinnedFilePayload> || std::is_same_v<T, PinnedPDFPayload> ||
                          std::is_same_v<T, PinnedAudioPayload> || std::is_same_v<T, PinnedDocumentPayload>)
                return payload.path;
            else
                return std::nullopt;
        },
        value_);
}

QString PinnedContentPayload::title() const {
    return std::visit(
        [](const auto& payload) -> QString {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, PinnedImagePayload> || std::is_same_v<T, PinnedTextPayload>)
                return payload.title;
            else
                return payload.title();
        },
        value_);
}

QSizeF PinnedContentPayload::minimumStickerSize() const {
    switch (kind()) {
    case Kind::audio:
        return {240, 96};
    case Kind::color:
        return {72, 72};
    default:
        return {160, 90};
    }
}

bool PinnedContentPayload::allowsImageTransforms() const {
    const PinnedImagePayload* picture = image();
    return picture && !picture->videoPath;
}

bool PinnedContentPayload::allowsSaveToFile() const {
    return image() != nullptr;
}

bool PinnedContentPayload::allowsAnnotationEditing() const {
    const PinnedImagePayload* picture = image();
    return picture && !picture->videoPath && !PinnedImageFrameCount::isMultiFrame(picture->data);
}

bool PinnedContentPayload::copyToClipboard(Clipboard& clipboard) const {
    constexpr OwnClipboardWrite kind = OwnClipboardWrite::derived;
    if (const PinnedImagePayload* picture = image()) {
        if (picture->videoPath)
            return OwnClipboard::writeFileURLs(kind, {QUrl::fromLocalFile(*picture->videoPath)}, clipboard);
        return OwnClipboard::writeData(kind, picture->data, picture->pasteboardType, clipboard);
    }
    if (const PinnedTextPayload* words = text())
        return OwnClipboard::writeString(kind, words->text, clipboard);
    if (const PinnedLinkPayload* address = link())
        return OwnClipboard::writeString(kind, QString::fromUtf8(address->url.toEncoded()), clipboard);
    if (const PinnedColorPayload* colors = color())
        return OwnClipboard::writeString(kind, colors->text(PinnedColor::Format::hex), clipboard);
    return OwnClipboard::writeFileURLs(kind, {PinnedFileReference::url(*filePath())}, clipboard);
}
