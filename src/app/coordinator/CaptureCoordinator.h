#pragma once
#include "app/coordinator/CaptureCoordinating.h"
#include "app/coordinator/CaptureHost.h"
#include "capture/screenshot/RegionCapturing.h"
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

class RecordingCountdown;
class Scheduler;
class StickerPinning;
class TranslationAvailability;
struct AppSettings;
struct CaptureRoads;

// What the coordinator itself works with besides its context, host and roads, all given
// by the composition root (or a test); none may be left empty.
struct CaptureCoordinatorServices {
    RegionCapturing* regions = nullptr;
    RegionTranslating* translationCards = nullptr;
    TranslationAvailability* translationAvailability = nullptr;
    std::function<std::unique_ptr<RecordingCountdown>(int seconds)> makeCountdown;
    std::function<void(const QString& text, double seconds)> showToast;
    // A line of the translation timing log.
    std::function<void(const QString& line)> writeTranslationLog;
};

// Where every capture action starts: it lets the host prepare, starts the right session
// and hands each result on, to the delivery pipeline (shadow, file, clipboard, card), to
// the sticker route or to a feature's route. The composition root makes those roads and
// hands them over; the coordinator owns them. Main thread; results computed elsewhere
// come back to it there.
class CaptureCoordinator final : public QObject, public CaptureCoordinating {
    Q_OBJECT
public:
    using SettingsProvider = std::function<AppSettings()>;

    static constexpr double unavailableToastSeconds = 2.4;

    // The settings are read at each use; empty reads the context's live settings.
    CaptureCoordinator(const CaptureContext& context, CaptureHost* host, SettingsProvider settings,
                       CaptureCoordinatorServices services, std::unique_ptr<CaptureRoads> roads);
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
    void pin(const QList<StickerPayload>& payloads) override;
    void annotate(const QImage& image, double scale, bool translating, bool freshCapture) override;
    void annotateClipboardImage() override;
    void pinClipboard() override;
    void toggleAllStickers() override;
    int stickerCount() const override;
    int hiddenStickerCount() const override;

    StickerPinning& pinnedStickers() const;
    const CaptureRoads& roads() const { return *roads_; }

private:
    CaptureHost* host() const;
    void prepare(double extraDelay, std::function<void()> body);
    void startRegionSession(double extraDelay, ScreenshotOverlayMode mode);

    CaptureContext context_;
    std::weak_ptr<CaptureHost* const> host_;
    SettingsProvider settings_;
    CaptureCoordinatorServices services_;
    std::unique_ptr<RecordingCountdown> delayCountdown_;
    std::unique_ptr<CaptureRoads> roads_;
};
