#pragma once
#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QUrl>
#include <optional>
#include <variant>

// One delivered capture: what it was, the file it went to and whether it was copied.
struct CaptureDelivery {
    // The PNG data of a still capture (with its pixels when the producer had them, so
    // that nobody decodes the file again), or the file of a movie, animation or audio
    // recording.
    struct Content {
        enum class Kind { image, media };
        Kind kind = Kind::image;
        QByteArray png;
        QUrl mediaURL;
        QImage pixels;

        static Content image(QByteArray data, QImage pixels = {}) {
            return {Kind::image, std::move(data), {}, std::move(pixels)};
        }
        static Content media(QUrl url) { return {Kind::media, {}, std::move(url), {}}; }
        bool operator==(const Content&) const = default;
    };

    Content content;
    // None when a PNG could not be written.
    std::optional<QUrl> fileURL;
    bool copiedToClipboard = false;
    // The source rectangle, when the producer knows it.
    std::optional<QRectF> sourceRect;

    bool operator==(const CaptureDelivery&) const = default;

    std::optional<QByteArray> imageData() const {
        if (content.kind == Content::Kind::image)
            return content.png;
        return std::nullopt;
    }
};
