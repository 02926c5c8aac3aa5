#pragma once
#include "app/coordinator/CaptureCoordinating.h"
#include "app/coordinator/CaptureHost.h"
#include "app/coordinator/RegionCapturing.h"
#include "recording/audio/AudioRecordingControlling.h"
#include "recording/session/RecordingControlling.h"
#include "screen/CaptureContext.h"
#include "translationcard/RegionTranslating.h"

#include <QByteArray>
#include <QObject>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

class AudioRecordingHUDPresenting;
class CaptureCardController;
class CaptureCardPresenter;
class CaptureDeliveryPipeline;
class CaptureOutputSink;
class FeatureRoutes;
class RecordingCountdown;
class Scheduler;
class ScreenshotDecoration;
class ScrollCaptureController;
class StickerPinning;
class StickerRoute;
class TextRecognizing;
class TranslationAvailability;
struct AppSettings;
struct CaptureCardPin;

// What the coordinator works with besides its context, sink and host, all given by the
// composition root (or a test); none may be left empty.
struct CaptureCoordinatorServices {
    RegionCapturing* regions = nullptr;
    RegionTranslating* translationCards = nullptr;
    TranslationAvailability* translationAvailability = nullptr;
    std::function<std::unique_ptr<StickerPinning>()> makeStickers;
    std::function<std::unique_ptr<RecordingCountdown>(int seconds)> makeCountdown;
    // The save panel for a saved result; returns when it closes.
    std::function<void(const QByteArray& png)> saveFile;
    std::function<void(const QString& text, double seconds)> showToast;
    // Runs on a worker thread: the image with the screenshot shadow, or none.
    std::function<std::optional<QImage>(const QImage& image, double scale)> decorate;
    // A line of the translation timing log.
    std::function<void(const QString& line)> writeTranslationLog;
    RecordingControlling* recorder = nullptr;
    AudioRecordingControlling* audioRecorder = nullptr;
    AudioRecordingHUDPresenting* audioHUD = nullptr;
    ScrollCaptureController* scrollCapture = nullptr;
    CaptureCardController* captureCards = nullptr;
    // Recognises the text of screenshots for their cards.
    std::shared_ptr<TextRecognizing> textRecognizer;
    // A movie's first frame as PNG inside a square of the pixels; any thread.
    std::function<std::optional<QByteArray>(const QString& path, int maxPixel)> movieFirstFrame;
};

// Where every capture action starts: it lets the host prepare, starts the right session
// and hands each result on, to the delivery pipeline (shadow, file, clipboard, card), to
// the sticker route or to a feature's route. It wires them over the services it is given
// and owns them. Main thread; results computed elsewhere come back to it there.
class CaptureCoordinator final : public QObject, public CaptureCoordinating {
    Q_OBJECT
public:
    using SettingsProvider = std::function<AppSettings()>;

    static constexpr double unavailableToastSeconds = 2.4;

    // The settings are read at each use; empty reads the context's live settings.
    CaptureCoordinator(const CaptureContext& context, CaptureOutputSink& sink, CaptureHost* host,
                       SettingsProvider settings, CaptureCoordinatorServices services);
    ~CaptureCoordinator() override;

    // Runs the work at once when the delay is not above 0, otherwise on the main thread
    // after it (through the scheduler).
    static void delay(Scheduler& scheduler, double seconds, std::function<void()> work);

    void start() override;
    void captureRegion(double extraDelay) override;
    void captureText(double extraDelay) override;
    void translateRegion(double extraDelay) override;
    void captureScrolling(double extraDelay) override;
    void captureFullScreen(double extraDelay) override;
    void captureRegionAfterDelay(std::optional<int> seconds) override;
    bool cancelDelayedCapture() override;
    const RecordingCountdown* delayCountdown() const { return delayCountdown_.get(); }

    // Screen and audio recording, through their route.
    void toggleRecording() override;
    void recordFullScreen() override;
    void toggleRecordingPause() override;
    void toggleAudioRecording() override;
    void toggleAudioRecordingPause() override;
    void discardAudioRecording();
    RecordingControlling::State recordingState() const;
    AudioRecordingControlling::State audioRecordingState() const;
    bool isRecording() const override;
    bool isRecordingPaused() const override;
    bool isAudioRecordingActive() const override;
    bool isAudioRecordingPaused() const override;
    bool isRecordingAnything() const { return isRecording() || isAudioRecordingActive(); }

    // A finished edit, handed to the delivery pipeline.
    void applyAnnotationResult(const AnnotationResult& result, std::optional<QRectF> pinFrame,
                               bool freshCapture, std::optional<double> captureScale);
    void pin(const QList<StickerPayload>& payloads, bool notifyHost) override;
    void annotate(const QImage& image, double scale, bool translating, bool freshCapture) override;
    void annotateClipboardImage() override;
    void pinClipboard() override;
    void toggleAllStickers() override;
    int stickerCount() const override;
    int hiddenStickerCount() const override;
    // A sticker of a card's capture.
    void pinFromCard(const CaptureCardPin& pin);

    StickerPinning& pinnedStickers() const;
    const ScreenshotDecoration& decoration() const { return *decoration_; }
    CaptureCardPresenter& cardPresenter() const { return *cardPresenter_; }
    CaptureDeliveryPipeline& pipeline() const { return *pipeline_; }
    FeatureRoutes& routes() const { return *routes_; }
    // What every translation card's copy and pin buttons do.
    RegionTranslating::Actions translationCardActions();

private:
    CaptureHost* host() const;
    void prepare(double extraDelay, std::function<void()> body);

    CaptureContext context_;
    std::weak_ptr<CaptureHost* const> host_;
    SettingsProvider settings_;
    CaptureCoordinatorServices services_;
    std::unique_ptr<RecordingCountdown> delayCountdown_;
    std::unique_ptr<ScreenshotDecoration> decoration_;
    std::unique_ptr<StickerRoute> stickers_;
    std::unique_ptr<CaptureCardPresenter> cardPresenter_;
    std::unique_ptr<CaptureDeliveryPipeline> pipeline_;
    std::unique_ptr<FeatureRoutes> routes_;
};
