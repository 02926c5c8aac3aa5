#pragma once
// What a sticker shows. Least form until the sticker windows arrive: pictures only.
#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <optional>

struct PinnedImagePayload {
    // Where the picture came from: a file, or data without one.
    struct Source {
        enum class Kind { imageFile, imageData };
        Kind kind = Kind::imageData;
        QString path;

        static Source imageFile(QString path) { return {Kind::imageFile, std::move(path)}; }
        static Source imageData() { return {}; }
        bool operator==(const Source&) const = default;
    };

    QImage image;
    // The encoded picture and its clipboard type.
    QByteArray data;
    QString pasteboardType;
    QString title;
    Source source;
    // A movie the sticker plays.
    std::optional<QString> videoPath;
    // The size in points the sticker first shows at; none for the default.
    std::optional<QSizeF> displayPointSize;

    bool operator==(const PinnedImagePayload&) const = default;
};

struct PinnedContentPayload {
    enum class Kind { image };
    Kind kind = Kind::image;
    PinnedImagePayload image;

    static PinnedContentPayload ofImage(PinnedImagePayload payload) {
        return {Kind::image, std::move(payload)};
    }
    bool operator==(const PinnedContentPayload&) const = default;
};
