#pragma once
// Fakes around the capture coordinator: a sink, region sessions, a host, stickers,
// translation cards and their availability, and a scripted drop shadow. `events` keeps
// what happened across them, in order.
#include "app/coordinator/CaptureCoordinator.h"
#include "capture/card/CaptureCardController.h"
#include "capture/output/CaptureOutputSink.h"
#include "clipboard/ThumbnailMaker.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/PngWriter.h"
#include "recognition/TextRecognizer.h"
#include "recording/audio/AudioRecordingHUDPresenting.h"
#include "recording/session/RecordingCountdown.h"
#include "screen/CaptureChromeRegistry.h"
#include "scroll/ScrollCaptureController.h"
#include "shared/settings/LiveAppSettings.h"
#include "stickers/model/StickerPinning.h"
#include "translation/TranslationAvailability.h"

#include <QBuffer>
#include <QColor>
#include <QMutex>
#include <QPainter>
#include <QWindow>

// What happened, in order, across the fakes.
inline QStringList events;

inline QImage imageOf(const QColor& color, QSize size = QSize(4, 3)) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

inline QByteArray pngOf(const QColor& color, QSize size = QSize(4, 3)) {
    const QImage image = imageOf(color, size);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Encodes a still capture at once, on the calling thread, and hands the bytes on.
class FakeSink final : public CaptureOutputSink {
public:
    struct Delivery {
        QByteArray png;
        bool copied = false;
        // The pixels, for a capture that came as pixels.
        QImage image;
    };
    QList<Delivery> deliveries;
    int encodes = 0;
    bool encodingFails = false;
    void deliver(const CaptureResult& capture, bool copyToClipboard, Encoded encoded) override {
        ++encodes;
        const QByteArray png = encodingFails ? QByteArray() : PngWriter::encode(capture.image);
        deliveries.append({png, copyToClipboard, capture.image});
        events << (copyToClipboard ? "deliver copy" : "deliver");
        if (encoded)
            encoded(png);
    }
    void deliver(const QByteArray& png, bool copyToClipboard) override {
        deliveries.append({png, copyToClipboard, {}});
        events << (copyToClipboard ? "deliver copy" : "deliver");
    }
    QList<QUrl> media;
    void deliver(const QUrl& file) override {
        events << "deliver media";
        media << file;
    }
};

class FakeRegions final : public RegionCapturing {
public:
    ResultHandler onResult;
    TextHandler onText;
    TranslateHandler onImage;
    RegionHandler onPicked;
    // Reports of a running session that no entry asked for.
    ReportOutlet report;
    void capture(ResultHandler handler) override {
        events << "session annotate";
        onResult = std::move(handler);
    }
    void captureText(TextHandler handler) override {
        events << "session captureText";
        onText = std::move(handler);
    }
    void translateRegion(TranslateHandler handler) override {
        events << "session translate";
        onImage = std::move(handler);
    }
    void pickScrollRegion(RegionHandler handler) override {
        events << "session scrollCapture";
        onPicked = std::move(handler);
    }
    void captureFullScreen(ResultHandler handler) override {
        events << "session fullScreen";
        onResult = std::move(handler);
    }
    void setReportOutlet(ReportOutlet wired) override { report = std::move(wired); }
};

class FakeHost final : public CaptureHost {
public:
    FakeHost() : CaptureHost(Platform::scheduler()) {}
    QList<double> prepared;
    QWindow* anchor = nullptr;
    QList<bool> pins;
    void prepareForCapture(double extraDelay, std::function<void()> then) override {
        events << QStringLiteral("prepare %1").arg(extraDelay);
        prepared << extraDelay;
        CaptureHost::prepareForCapture(extraDelay, std::move(then));
    }
    QWindow* pinAnchorWindow() const override { return anchor; }
    void captureDidPin(bool wasHostWindowVisible) override { pins << wasHostWindowVisible; }
};

class FakeStickers final : public StickerPinning {
public:
    struct Pin {
        StickerPayload payload;
        QWindow* near = nullptr;
        bool mayTakeKey = false;
        std::optional<QRectF> frame;
        double offset = 0;
    };
    QList<Pin> pins;
    QList<StickerPayload> edited;
    QWindow* editedNear = nullptr;
    bool translating = false;
    std::function<void(const AnnotationResult&)> onResult;
    QUuid pin(const StickerPayload& payload, QWindow* near, bool allowsInitialFocus,
              std::optional<QRectF> preferredFrame, double cascadeOffset, std::optional<double>,
              std::optional<QPointF>, std::optional<StickerRestoreState>, bool) override {
        events << "sticker";
        pins.append({payload, near, allowsInitialFocus, preferredFrame, cascadeOffset});
        return QUuid::createUuid();
    }
    void annotate(const StickerPayload& payload, QWindow* near, bool translate,
                  std::function<void(const AnnotationResult&)> done) override {
        edited << payload;
        editedNear = near;
        translating = translate;
        onResult = std::move(done);
    }
    int toggles = 0;
    void toggleAllVisibility() override { ++toggles; }
    StickerVisibilityState visibilityState() const override { return StickerVisibilityState::none; }
    int stickerCount() const override { return int(pins.size()); }
    int hiddenStickerCount() const override { return 0; }
};

class FakeCards final : public RegionTranslating {
public:
    int dismissals = 0;
    QList<QRectF> presented;
    void dismissTransient() override { ++dismissals; }
    void dismissAll() override {}
    bool isPresenting() const override { return !presented.isEmpty(); }
    void present(const QImage&, const QRectF& rect, const Actions&) override { presented << rect; }
    bool present(const QString&, const QString&, const TranslationLanguagePair&, const QString&) override {
        return false;
    }
};

class FakeAvailability final : public TranslationAvailability {
public:
    bool available = true;
    bool isAvailable() override { return available; }
    QString unavailableReasonKey() override { return QStringLiteral("translate.unavailable.needsOS15"); }
};

// The decoration the worker runs: a marked copy of the input, or a scripted failure.
struct FakeDecoration {
    QMutex lock;
    QList<double> scales;
    bool fails = false;
    // One magenta pixel round the picture.
    static QImage decorated(const QImage& image) {
        QImage out(image.width() + 2, image.height() + 2, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::magenta);
        QPainter painter(&out);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(1, 1, image);
        return out;
    }
};

// What a coordinator test leaves unscripted, made over the installed services as the
// composition root makes it: the stand-in recorders, audio panel and scroll session, a
// real card stack and recogniser, the real countdown, save panel and movie frames. `fill`
// gives a coordinator's services each of these it lacks.
// A scrolling capture that reports every session as cancelled at once.
class CancellingScrollCapture final : public ScrollCaptureController {
public:
    void start(const QRectF&, std::optional<quint32>, ResultHandler onResult) override {
        if (onResult)
            onResult(std::nullopt, 1, true);
    }
};

class UnscriptedCollaborators {
public:
    UnscriptedCollaborators()
        : context{Platform::services(), live, Platform::services().scheduler(), chrome}, cards(context) {}

    void fill(CaptureCoordinatorServices& services) {
        if (!services.makeCountdown)
            services.makeCountdown = [this](int seconds) {
                return std::make_unique<RecordingCountdown>(Platform::scheduler(), Platform::screens(),
                                                            Platform::windowServer(), chrome, seconds);
            };
        if (!services.saveFile)
            services.saveFile = [](const QByteArray&) { events << "save panel"; };
        if (!services.writeTranslationLog)
            services.writeTranslationLog = [](const QString&) {};
        if (!services.recorder)
            services.recorder = recorder.get();
        if (!services.audioRecorder)
            services.audioRecorder = audioRecorder.get();
        if (!services.audioHUD)
            services.audioHUD = audioHUD.get();
        if (!services.scrollCapture)
            services.scrollCapture = scrollCapture.get();
        if (!services.captureCards)
            services.captureCards = &cards;
        if (!services.textRecognizer)
            services.textRecognizer = recognizer;
        if (!services.movieFirstFrame)
            services.movieFirstFrame = [](const QString& path, int maxPixel) {
                return VideoThumbnailMaker::firstFramePNG(path, maxPixel);
            };
    }

    LiveAppSettings live{AppSettings::defaultSettings()};
    CaptureChromeRegistry chrome;
    CaptureContext context;
    std::unique_ptr<RecordingControlling> recorder = RecordingControlling::makeIdle();
    std::unique_ptr<AudioRecordingControlling> audioRecorder = AudioRecordingControlling::makeIdle();
    std::unique_ptr<AudioRecordingHUDPresenting> audioHUD = AudioRecordingHUDPresenting::makeModelOnly();
    std::unique_ptr<ScrollCaptureController> scrollCapture = std::make_unique<CancellingScrollCapture>();
    CaptureCardController cards;
    std::shared_ptr<TextRecognizing> recognizer = std::make_shared<TextRecognizer>();
};
