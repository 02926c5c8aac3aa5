#pragma once
#include "app/coordinator/CaptureCoordinating.h"
#include "app/coordinator/CaptureHost.h"
#include "app/coordinator/RegionCapturing.h"
#include "capture/output/CaptureDelivery.h"
#include "capture/output/CaptureResult.h"
#include "editor/context/CaptureContext.h"
#include "recording/audio/AudioRecordingControlling.h"
#include "recording/session/RecordingControlling.h"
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
class ScreenshotDecoration;
struct CaptureCardPin;
class CaptureOutputSink;
class StickerPinning;
class RecordingCountdown;
class Scheduler;
class Screens;
class ScrollCaptureController;
class TextRecognizing;
class TranslationAvailability;
struct AppSettings;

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

// The one object every capture action passes through: it lets the host prepare,
// starts the right region session and routes each result to the output sink, a
// sticker, a translation card or a toast. Main thread; results computed elsewhere
// come back to it there.
class CaptureCoordinator final : public QObject, public CaptureCoordinating {
    Q_OBJECT
public:
    using SettingsProvider = std::function<AppSettings()>;

    static constexpr double cascadeStep = 28;
    static constexpr double textToastSeconds = 1.6;
    static constexpr double unavailableToastSeconds = 2.4;
    static constexpr double cardToastSeconds = 1.6;
    // A failure that carries its cause stays long enough to be read.
    static constexpr double noticeToastSeconds = 4;
    static constexpr int pinnedMovieFramePixels = 4096;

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

    // Screen and audio recording: one kind never starts while the other runs. The states
    // are the recorders' at the moment of the call.
    void toggleRecording() override;
    void recordFullScreen() override;
    void toggleRecordingPause() override;
    void toggleAudioRecording() override;
    void toggleAudioRecordingPause() override;
    // Asks first; the panel closes only when the user confirms.
    void discardAudioRecording();
    RecordingControlling::State recordingState() const;
    AudioRecordingControlling::State audioRecordingState() const;
    bool isRecording() const override;
    bool isRecordingPaused() const override;
    bool isAudioRecordingActive() const override;
    bool isAudioRecordingPaused() const override;
    bool isRecordingAnything() const { return isRecording() || isAudioRecordingActive(); }

    // Each delivery's card, with the card's actions.
    CaptureCardPresenter& cardPresenter() const { return *cardPresenter_; }
    // A sticker of a card's capture; a picture without PNG data is PNG-encoded for it.
    void pinFromCard(const CaptureCardPin& pin);
    // A finished recording pinned over the frame it recorded.
    void pinRecordedCapture(const QUrl& file, const QRectF& frame);

    // A finished edit becomes a delivery: a file always, the clipboard for a copy, the
    // save panel for a save, a sticker at the frame for a pin. Fresh copies and saves get
    // the drop shadow when it is switched on, drawn off the main thread.
    void applyAnnotationResult(const AnnotationResult& result, std::optional<QRectF> pinFrame,
                               bool freshCapture, std::optional<double> captureScale);
    void pin(const QList<StickerPayload>& payloads, bool notifyHost) override;
    void annotate(const QImage& image, double scale, bool translating, bool freshCapture) override;
    void annotateClipboardImage() override;
    void toggleAllStickers() override;
    int stickerCount() const override;
    int hiddenStickerCount() const override;

    StickerPinning& pinnedImages() const { return *stickers_; }
    // The drop shadow's rules and the plain captures behind the newest shadowed ones.
    const ScreenshotDecoration& decoration() const { return *decoration_; }
    // What every translation card's copy and pin buttons do.
    RegionTranslating::Actions translationCardActions();

private:
    CaptureHost* host() const;
    void prepare(double extraDelay, std::function<void()> body);
    void announceCapturedText(const QString& text);
    void presentTranslationCard(const QImage& image, const QRectF& rect);
    void deliver(const CaptureResult& capture);
    void pinAnnotatedImage(const QImage& image, const QByteArray& png, std::optional<QRectF> frame);
    // The shadow is drawn on a worker. A scroll capture comes encoded: it is decoded there
    // first, and delivered as it came when the shadow fails.
    void decorateAndDeliver(const CaptureResult& capture, const QByteArray& encoded = {});
    void beginScrollSession(const QRectF& rect, std::optional<quint32> windowID);
    void deliverScrollCapture(const std::optional<QByteArray>& png, double scale, bool canceled);
    void wireRecorders();

    CaptureContext context_;
    CaptureOutputSink& sink_;
    std::weak_ptr<CaptureHost* const> host_;
    SettingsProvider settings_;
    CaptureCoordinatorServices services_;
    std::unique_ptr<RecordingCountdown> delayCountdown_;
    std::unique_ptr<StickerPinning> stickers_;
    std::unique_ptr<ScreenshotDecoration> decoration_;
    std::unique_ptr<CaptureCardPresenter> cardPresenter_;
};
