#pragma once
// Fixtures of the sticker views, menu and actions tests: payloads of each kind, a fake
// sticker window, a text recogniser whose answers the test releases, and a switchable
// translation availability.
#include "platform/ClipboardTypes.h"
#include "recognition/TextRecognizing.h"
#include "stickers/model/StickerPayload.h"
#include "stickers/session/StickerWindowFrame.h"
#include "translation/TranslationAvailability.h"

#include <QBuffer>
#include <QFuture>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPromise>
#include <QSet>
#include <memory>

namespace StickerViews {

// A picture with a gradient, a circle and a corner mark, so that turns and mirrors show.
inline QImage picture(QSize size = QSize(120, 80)) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(60, 120, 210));
    sky.setColorAt(1, QColor(240, 190, 140));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 240, 200));
    painter.drawEllipse(QPointF(size.width() * 0.7, size.height() * 0.35), size.height() * 0.18,
                        size.height() * 0.18);
    // Top-left corner marked red, so that a mirror or a turn can be told apart.
    painter.setBrush(QColor(220, 30, 40));
    painter.drawRect(QRectF(0, 0, size.width() / 4.0, size.height() / 4.0));
    return image;
}

inline QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline StickerImagePayload stillPicture(QSize size = QSize(120, 80)) {
    StickerImagePayload payload;
    payload.image = picture(size);
    payload.data = encoded(payload.image, "PNG");
    payload.pasteboardType = ClipboardTypes::png;
    payload.title = QStringLiteral("Capture");
    return payload;
}

inline StickerImagePayload jpegPicture() {
    StickerImagePayload payload = stillPicture();
    payload.data = encoded(payload.image, "JPEG");
    payload.pasteboardType = ClipboardTypes::jpeg;
    return payload;
}

inline StickerImagePayload movie(const QString& path = QStringLiteral("/videos/Rec 1.mov")) {
    StickerImagePayload payload = stillPicture();
    payload.videoPath = path;
    payload.source = StickerImagePayload::Source::imageFile(path);
    return payload;
}

// Two 1 × 1 frames: an animation to Qt's GIF reader.
inline StickerImagePayload animation() {
    const QByteArray frame = QByteArray::fromHex("21f904000a0000002c0000000001000100000202440100");
    StickerImagePayload payload;
    payload.data =
        QByteArray::fromHex("47494638396101000100800000000000ffffff") + frame + frame + QByteArray("\x3b", 1);
    payload.image = QImage::fromData(payload.data.givenBytes(), "GIF");
    payload.pasteboardType = ClipboardTypes::gif;
    payload.title = QStringLiteral("loop.gif");
    return payload;
}

inline StickerColorPayload colors(int count) {
    static const QList<StickerColor> palette{StickerColor(0.98, 0.82, 0.1, 1, QStringLiteral("Sunflower")),
                                             StickerColor(0.05, 0.1, 0.45),
                                             StickerColor(0.9, 0.3, 0.35, 0.4, QStringLiteral("Rose glass")),
                                             StickerColor(0.2, 0.7, 0.45),
                                             StickerColor(1, 1, 1),
                                             StickerColor(0.1, 0.1, 0.12, 1, QStringLiteral("Ink")),
                                             StickerColor(0.55, 0.35, 0.85)};
    StickerColorPayload payload;
    for (int i = 0; i < count; ++i)
        payload.colors.append(palette[i % palette.size()]);
    return payload;
}

// A sticker window that only remembers its frame.
class FakeStickerWindow final : public StickerWindowFrame {
public:
    QRectF current;
    QList<QRectF> frames;
    QRectF frame() const override { return current; }
    void setFrame(const QRectF& frame) override {
        current = frame;
        frames.append(frame);
    }
};

// Each recognition waits until the test answers it.
class ScriptedTextRecognizer final : public TextRecognizing {
public:
    QList<QByteArray> requests;

    QFuture<OCROutcome> recognizeText(const QByteArray& imageData) override {
        requests.append(imageData);
        auto promise = std::make_shared<QPromise<OCROutcome>>();
        promise->start();
        pending_.append(promise);
        return promise->future();
    }
    // Stickers recognise their encoded data only.
    QFuture<OCROutcome> recognizeText(const QImage&) override {
        return QtFuture::makeReadyFuture(OCROutcome::failed());
    }
    QFuture<QList<RecognizedLine>> recognizeLines(const QImage&) override {
        QPromise<QList<RecognizedLine>> promise;
        promise.start();
        promise.addResult(QList<RecognizedLine>());
        promise.finish();
        return promise.future();
    }
    // Answers the oldest open request.
    void answer(const OCROutcome& outcome) {
        auto promise = pending_.takeFirst();
        promise->addResult(outcome);
        promise->finish();
    }
    qsizetype pendingCount() const { return pending_.size(); }

private:
    QList<std::shared_ptr<QPromise<OCROutcome>>> pending_;
};

class SwitchableTranslationAvailability final : public TranslationAvailability {
public:
    bool available = true;
    bool isAvailable() override { return available; }
    QString unavailableReasonKey() override { return QStringLiteral("translate.unavailable"); }
};

// How many colours a gallery picture shows (every second pixel).
inline int colourCount(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

// A desktop-like backdrop the stickers float over.
inline QImage backdrop(QSize size, bool dark) {
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, dark ? QColor(30, 32, 40) : QColor(225, 232, 242));
    gradient.setColorAt(1, dark ? QColor(62, 48, 72) : QColor(196, 214, 236));
    painter.fillRect(QRectF(QPointF(), size), gradient);
    return image;
}

} // namespace StickerViews
