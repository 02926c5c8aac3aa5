#pragma once
// What a sticker shows: a picture (or a movie by its first frame), a text, a link, colours,
// or a file shown as a card, a PDF, an audio file or a document. The payload decides the
// sticker's title, its smallest size, which transforms and actions it offers, and what
// copying it puts on the clipboard.
#include "stickers/model/StickerColor.h"
#include "stickers/model/StickerImageBytes.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <optional>
#include <variant>

class Clipboard;

struct StickerImagePayload {
    // Where the picture came from: a file, or data without one.
    struct Source {
        enum class Kind { imageFile, imageData };
        Kind kind = Kind::imageData;
        QString path;

        static Source imageFile(QString path) { return {Kind::imageFile, std::move(path)}; }
        static Source imageData() { return {}; }
        bool operator==(const Source&) const = default;
    };

    // The decoded picture; for a movie, its first frame.
    QImage image;
    // The encoded picture exactly as read (a file, a clipboard representation, a capture's
    // PNG), and the clipboard type it goes back under; for pixels pinned without bytes (a
    // movie's first frame among them), their PNG, made when first needed.
    StickerImageBytes data;
    QString pasteboardType;
    QString title;
    Source source;
    // A movie the sticker plays, its first frame being `image`.
    std::optional<QString> videoPath;
    // The size in points the sticker first shows at; none lets the window derive it from
    // the pixel size and the screen's scale.
    std::optional<QSizeF> displayPointSize;

    // The picture is these pixels; its data their PNG, made on a worker when first needed.
    void setPixels(const QImage& pixels);

    bool operator==(const StickerImagePayload&) const = default;
};

struct StickerTextPayload {
    QString text;
    QString title;
    // Shown monospaced, as code.
    bool isCode = false;

    bool operator==(const StickerTextPayload&) const = default;
};

// The file URL and title of a payload that names a file by its path.
namespace StickerFileReference {
QUrl url(const QString& path);
// The last path component ("/" for the root).
QString title(const QString& path);
} // namespace StickerFileReference

// Any file, shown as a file card.
struct StickerFilePayload {
    QString path;
    QUrl url() const { return StickerFileReference::url(path); }
    QString title() const { return StickerFileReference::title(path); }
    bool operator==(const StickerFilePayload&) const = default;
};

struct StickerPDFPayload {
    QString path;
    QUrl url() const { return StickerFileReference::url(path); }
    QString title() const { return StickerFileReference::title(path); }
    bool operator==(const StickerPDFPayload&) const = default;
};

// An audio file with playback.
struct StickerAudioPayload {
    QString path;
    QUrl url() const { return StickerFileReference::url(path); }
    QString title() const { return StickerFileReference::title(path); }
    bool operator==(const StickerAudioPayload&) const = default;
};

// A document shown through a preview.
struct StickerDocumentPayload {
    QString path;
    QUrl url() const { return StickerFileReference::url(path); }
    QString title() const { return StickerFileReference::title(path); }
    bool operator==(const StickerDocumentPayload&) const = default;
};

// A web address shown as a page.
struct StickerLinkPayload {
    QUrl url;
    // The text the address was read from.
    QString text;

    // The host, or the text when the address has none.
    QString title() const;
    bool operator==(const StickerLinkPayload&) const = default;
};

class StickerPayload {
public:
    enum class Kind { image, text, file, pdf, link, audio, document, color };
    // In the order of Kind.
    using Value =
        std::variant<StickerImagePayload, StickerTextPayload, StickerFilePayload, StickerPDFPayload,
                     StickerLinkPayload, StickerAudioPayload, StickerDocumentPayload, StickerColorPayload>;

    // An empty picture.
    StickerPayload() = default;
    StickerPayload(StickerImagePayload image) : value_(std::move(image)) {}
    StickerPayload(StickerTextPayload text) : value_(std::move(text)) {}
    StickerPayload(StickerFilePayload file) : value_(std::move(file)) {}
    StickerPayload(StickerPDFPayload pdf) : value_(std::move(pdf)) {}
    StickerPayload(StickerLinkPayload link) : value_(std::move(link)) {}
    StickerPayload(StickerAudioPayload audio) : value_(std::move(audio)) {}
    StickerPayload(StickerDocumentPayload document) : value_(std::move(document)) {}
    StickerPayload(StickerColorPayload color) : value_(std::move(color)) {}

    static StickerPayload ofImage(StickerImagePayload payload) { return {std::move(payload)}; }

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    const Value& value() const { return value_; }
    // The payload of that kind, or null.
    const StickerImagePayload* image() const { return std::get_if<StickerImagePayload>(&value_); }
    const StickerTextPayload* text() const { return std::get_if<StickerTextPayload>(&value_); }
    const StickerLinkPayload* link() const { return std::get_if<StickerLinkPayload>(&value_); }
    const StickerColorPayload* color() const { return std::get_if<StickerColorPayload>(&value_); }
    // The file path of a file, PDF, audio or document payload.
    std::optional<QString> filePath() const;

    QString title() const;
    // In points: audio 240 × 96, colours 72 × 72, every other kind 160 × 90.
    QSizeF minimumStickerSize() const;
    // Rotation and mirrors: a picture that is no movie.
    bool allowsImageTransforms() const;
    // Every picture, movies included.
    bool allowsSaveToFile() const;
    // A still picture that is no movie.
    bool allowsAnnotationEditing() const;

    // Puts the content on the clipboard as a derived write of ours: the picture's bytes
    // under their type, a movie's or a file's URL, the text, the address, or the colours
    // one a line. The general clipboard's write is recorded in the shared own-write
    // ledger, another clipboard's in none. Whether the clipboard took it. A PNG still to
    // be made is written once the worker has made it, unless the clipboard changed
    // meanwhile, and counts as taken.
    bool copyToClipboard(Clipboard& clipboard) const;

    bool operator==(const StickerPayload&) const = default;

private:
    Value value_;
};
