#pragma once
// The encoded form of a sticker's picture: the bytes it was read from (a file, a clipboard
// representation, a capture's PNG), or the PNG of pixels pinned without any. That PNG is
// made on a worker when something first needs it (a copy, a save), and only once: copies
// of the value share the one encode, and whoever asks while it runs waits for the same job.
// Pinning pixels encodes nothing.
#include <QByteArray>
#include <QImage>
#include <functional>
#include <memory>
#include <optional>

class StickerImageBytes {
public:
    // Any thread; the program's PNG writer unless a test stands in for it.
    using Encoder = std::function<QByteArray(const QImage&)>;

    // None.
    StickerImageBytes() = default;
    // Bytes at hand.
    StickerImageBytes(QByteArray bytes) : given_(std::move(bytes)) {}
    // The PNG of the pixels, made when first asked for.
    static StickerImageBytes pngOf(const QImage& image, Encoder encode = {});

    // A PNG of pixels made on demand, rather than bytes given.
    bool isMadeFromPixels() const { return encoding_ != nullptr; }
    // The bytes given; empty for a PNG of pixels, which is one still frame.
    const QByteArray& givenBytes() const { return given_; }
    // Neither bytes nor pixels.
    bool isEmpty() const { return !encoding_ && given_.isEmpty(); }
    // Whether something asked for the PNG of pixels yet; bytes given count as asked for.
    bool isRequested() const;
    // The bytes when they are there without waiting: given, or the PNG made already.
    std::optional<QByteArray> readyBytes() const;

    // Hands the bytes to `done` on the main thread: at once when they are ready, else on a
    // later turn once the worker has made them, the worker started when nobody asked
    // before. Empty when the encode failed. `done` may be empty, to start the work early.
    void request(std::function<void(const QByteArray&)> done) const;
    // The bytes, waiting while the worker makes them; a PNG nobody asked for yet is made
    // here, on the calling thread. For what cannot go on without them.
    QByteArray waitForBytes() const;

    // Given bytes are equal by their bytes, PNGs of pixels by their pixels; bytes given are
    // never equal to a PNG of pixels. Comparing never encodes.
    bool operator==(const StickerImageBytes& other) const;

private:
    struct Encoding;
    QByteArray given_;
    std::shared_ptr<Encoding> encoding_;
};
