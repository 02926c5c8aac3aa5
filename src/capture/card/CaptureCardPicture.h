#pragma once
// The picture a capture card shows, made without decoding the capture at full size:
// pixels at hand are averaged down to the size that fills the card, a PNG is decoded row
// by row straight to that size, other images are scaled by their decoder. Text
// recognition is judged by the header's size alone.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <functional>
#include <optional>

namespace CaptureCardPicture {
// The largest capture, in pixels, whose text is recognised for its card.
constexpr qint64 ocrPixelCeiling = 30'000'000;

// The pixel size the image data declares, read from its header.
std::optional<QSize> pixelSize(const QByteArray& data);
// True for 1 to 30,000,000 pixels.
bool isWorthRecognizing(QSize pixels);
// The size, aspect kept, at which a picture of `source` pixels just fills the card at
// the device pixel ratio; never larger than the source.
QSize fillSize(QSize source, double devicePixelRatio);
// The card's picture of encoded image data; none when it does not decode. Any thread.
std::optional<QImage> decode(const QByteArray& data, double devicePixelRatio);
// The card's picture of a capture's pixels; none for an image without pixels. Any thread.
std::optional<QImage> scaled(const QImage& image, double devicePixelRatio);
// The same on a worker thread; `done` runs on the main thread.
void make(const QByteArray& data, double devicePixelRatio, std::function<void(std::optional<QImage>)> done);
void make(const QImage& image, double devicePixelRatio, std::function<void(std::optional<QImage>)> done);
} // namespace CaptureCardPicture
