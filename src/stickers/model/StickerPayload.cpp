#include "stickers/model/StickerPayload.h"

#include "clipboard/OwnClipboard.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardTypes.h"
#include "stickers/model/StickerImageFrameCount.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

void StickerImagePayload::setPixels(const QImage& pixels) {
    image = pixels;
    data = StickerImageBytes::pngOf(pixels);
    pasteboardType = ClipboardTypes::png;
}

QUrl StickerFileReference::url(const QString& path) {
    return QUrl::fromLocalFile(path);
}

QString StickerFileReference::title(const QString& path) {
    const QString cleaned = QDir::cleanPath(path);
    if (cleaned == QStringLiteral("/"))
        return cleaned;
    return QFileInfo(cleaned).fileName();
}

QString StickerLinkPayload::title() const {
    const QString host = url.host();
    return host.isEmpty() ? text : host;
}

std::optional<QString> StickerPayload::filePath() const {
    return std::visit(
        [](const auto& payload) -> std::optional<QString> {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, StickerFilePayload> || std::is_same_v<T, StickerPDFPayload> ||
                          std::is_same_v<T, StickerAudioPayload> || std::is_same_v<T, StickerDocumentPayload>)
                return payload.path;
            else
                return std::nullopt;
        },
        value_);
}

QString StickerPayload::title() const {
    return std::visit(
        [](const auto& payload) -> QString {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, StickerImagePayload> || std::is_same_v<T, StickerTextPayload>)
                return payload.title;
            else
                return payload.title();
        },
        value_);
}

QSizeF StickerPayload::minimumStickerSize() const {
    switch (kind()) {
    case Kind::audio:
        return {240, 96};
    case Kind::color:
        return {72, 72};
    default:
        return {160, 90};
    }
}

bool StickerPayload::allowsImageTransforms() const {
    const StickerImagePayload* picture = image();
    return picture && !picture->videoPath;
}

bool StickerPayload::allowsSaveToFile() const {
    return image() != nullptr;
}

bool StickerPayload::allowsAnnotationEditing() const {
    const StickerImagePayload* picture = image();
    return picture && !picture->videoPath &&
           !StickerImageFrameCount::isMultiFrame(picture->data.givenBytes());
}

bool StickerPayload::copyToClipboard(Clipboard& clipboard) const {
    constexpr OwnClipboardWrite kind = OwnClipboardWrite::derived;
    if (const StickerImagePayload* picture = image()) {
        if (picture->videoPath)
            return OwnClipboard::writeFileURLs(kind, {QUrl::fromLocalFile(*picture->videoPath)}, clipboard);
        if (const std::optional<QByteArray> bytes = picture->data.readyBytes())
            return OwnClipboard::writeData(kind, *bytes, picture->pasteboardType, clipboard);
        const QPointer<Clipboard> target(&clipboard);
        const qint64 changeCount = clipboard.changeCount();
        picture->data.request([target, changeCount, type = picture->pasteboardType](const QByteArray& png) {
            // Whatever was copied while the PNG was being made stays.
            if (target && !png.isEmpty() && target->changeCount() == changeCount)
                OwnClipboard::writeData(kind, png, type, *target);
        });
        return true;
    }
    if (const StickerTextPayload* words = text())
        return OwnClipboard::writeString(kind, words->text, clipboard);
    if (const StickerLinkPayload* address = link())
        return OwnClipboard::writeString(kind, QString::fromUtf8(address->url.toEncoded()), clipboard);
    if (const StickerColorPayload* colors = color())
        return OwnClipboard::writeString(kind, colors->text(StickerColor::Format::hex), clipboard);
    return OwnClipboard::writeFileURLs(kind, {StickerFileReference::url(*filePath())}, clipboard);
}
