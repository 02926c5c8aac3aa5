#pragma once
// Fakes around the capture coordinator: a sink, region sessions, a host, stickers,
// translation cards and their availability, and a scripted drop shadow. `events` keeps
// what happened across them, in order.
// Relative: benchmarks include this file without the tests' folder on their path.
#include "../stickers/FakeStickerPinning.h"
#include "app/coordinator/CaptureCoordinator.h"
#include "app/coordinator/CaptureRoads.h"
#include "app/delegate/FeatureControllers.h"
#include "capture/card/CaptureCardController.h"
#include "capture/output/CaptureClipboardWriter.h"
#include "capture/output/CaptureFileWriter.h"
#include "capture/output/CaptureRecents.h"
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

// The file, clipboard and recents steps of the pipeline: a still capture is encoded at
// once, on the calling thread, and its bytes handed on; its write waits for the test.
class FakeSink {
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
    // What the recent captures recorded: recordings at once, stills once written.
    QList<QUrl> media;
    // The writes begun, finished by finishWrites().
    QList<std::function<void()>> pendingWrites;

    class Files final : public CaptureFileWriter {
    public:
        explicit Files(FakeSink& sink) : CaptureFileWriter(Platform::preferencesStore()), sink_(sink) {}
        void encodeAndWrite(const QImage& image, Encoded encoded, Written written) override {
            ++sink_.encodes;
            const QByteArray png = sink_.encodingFails ? QByteArray() : PngWriter::encode(image);
            sink_.deliveries.append({png, false, image});
            const qsizetype event = events.size();
            events << "deliver";
            sink_.copied.reset();
            if (encoded)
                encoded(png);
            if (sink_.copied == png) {
                sink_.deliveries.last().copied = true;
                events[event] = "deliver copy";
            }
            if (!png.isEmpty())
                pend(png, std::move(written));
        }
        void write(const QByteArray& png, Written written) override {
            const bool copied = sink_.copied == png;
            sink_.copied.reset();
            sink_.deliveries.append({png, copied, {}});
            events << (copied ? "deliver copy" : "deliver");
            pend(png, std::move(written));
        }

    private:
        void pend(const QByteArray& png, Written written) {
            sink_.pendingWrites << [png, written = std::move(written)] {
                if (written)
                    written(png, CaptureFileOutcome(QStringLiteral("/tmp/Capture.png")));
            };
        }
        FakeSink& sink_;
    };
    class Clipboard final : public CaptureClipboardWriter {
    public:
        explicit Clipboard(FakeSink& sink) : sink_(sink) {}
        bool writePNG(const QByteArray& png) override {
            sink_.copied = png;
            return true;
        }
        bool writeFile(const QUrl&) override { return true; }

    private:
        FakeSink& sink_;
    };
    class Recents final : public CaptureRecents {
    public:
        explicit Recents(FakeSink& sink) : sink_(sink) {}
        void record(const QUrl& file) override { sink_.media << file; }

    private:
        FakeSink& sink_;
    };

    // Gives the roads these steps, unless they have their own.
    void fill(CaptureRoadServices& services) {
        if (!services.files)
            services.files = std::make_unique<Files>(*this);
        if (!services.clipboard)
            services.clipboard = std::make_unique<Clipboard>(*this);
        if (!services.recents)
            services.recents = &recents;
    }
    void finishWrites() {
        const QList<std::function<void()>> writes = std::exchange(pendingWrites, {});
        for (const std::function<void()>& write : writes)
            write();
    }
    void clear() {
        deliveries.clear();
        encodes = 0;
        encodingFails = false;
        media.clear();
        pendingWrites.clear();
    }

private:
    std::optional<QByteArray> copied;
    Recents recents{*this};
};

class FakeRegions final : public RegionCapturing {
public:
    // The mode of the last session started; none for a full-screen capture.
    std::optional<Mode> started;
    // Where the sessions' reports go, as wired.
    ReportReceiver report;
    void start(Mode mode) override {
        events << "session " + toRawValue(mode);
        started = mode;
    }
    void captureFullScreen() override {
        events << "session fullScreen";
        started = std::nullopt;
    }
    void setReportReceiver(ReportReceiver wired) override { report = std::move(wired); }
    // Reports as the last session started.
    void tell(const RegionScreenshotReport::Any& told) const { report(told, started); }
};

class FakeHost final : public CaptureHost {
public:
    FakeHost() : CaptureHost(Platform::scheduler()) {}
    QList<double> prepared;
    void prepareForCapture(double extraDelay, std::function<void()> then) override {
        events << QStringLiteral("prepare %1").arg(extraDelay);
        prepared << extraDelay;
        CaptureHost::prepareForCapture(extraDelay, std::move(then));
    }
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
        if (!services.writeTranslationLog)
            services.writeTranslationLog = [](const QString&) {};
        if (!services.showToast)
            services.showToast = [](const QString&, double) {};
    }
    void fill(CaptureRoadServices& services) {
        if (!services.platform)
            services.platform = &Platform::services();
        if (!services.saveFile)
            services.saveFile = [](const QByteArray&) { events << "save panel"; };
        if (!services.showToast)
            services.showToast = [](const QString&, double) {};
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
                return VideoThumbnailMaker::firstFrame(path, maxPixel);
            };
    }

    // A coordinator over the services and the roads the composition root makes of the
    // road services; what either lacks is filled as above, the steps from the sink.
    std::unique_ptr<CaptureCoordinator> make(const CaptureContext& over, CaptureHost* host,
                                             std::function<AppSettings()> settings,
                                             CaptureCoordinatorServices services, CaptureRoadServices roads,
                                             FakeSink& sink) {
        fill(services);
        if (!roads.translationCards)
            roads.translationCards = services.translationCards;
        if (!roads.translationAvailability)
            roads.translationAvailability = services.translationAvailability;
        roads.settings = settings;
        fill(roads);
        sink.fill(roads);
        return std::make_unique<CaptureCoordinator>(over, host, std::move(settings), std::move(services),
                                                    FeatureControllers::captureRoads(std::move(roads)));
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
