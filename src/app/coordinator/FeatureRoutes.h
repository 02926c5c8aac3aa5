#pragma once
#include "recording/audio/AudioRecordingControlling.h"
#include "recording/session/RecordingControlling.h"
#include "translationcard/RegionTranslating.h"

#include <QObject>
#include <QRectF>
#include <functional>
#include <optional>

class AudioRecordingHUDPresenting;
class CaptureDeliveryPipeline;
class PresentationControlling;
class ScrollCaptureController;
class StickerRoute;
struct AppSettings;

// The roads of the long-running captures and of translation, each from its session to the
// delivery: screen recordings (files, pinned recordings), audio recordings with their panel,
// scroll captures, presentation snapshots, translation cards and captured text. Main thread.
class FeatureRoutes final : public QObject {
    Q_OBJECT
public:
    struct Services {
        RecordingControlling* recorder = nullptr;
        AudioRecordingControlling* audioRecorder = nullptr;
        AudioRecordingHUDPresenting* audioHUD = nullptr;
        ScrollCaptureController* scrollCapture = nullptr;
        RegionTranslating* translationCards = nullptr;
        CaptureDeliveryPipeline* pipeline = nullptr;
        StickerRoute* stickers = nullptr;
        std::function<void(const QString& text, double seconds)> showToast;
        // Read when an audio recording starts.
        std::function<AppSettings()> settings;
    };

    static constexpr double textToastSeconds = 1.6;
    static constexpr double scrollToastSeconds = 1.6;
    // A failure that carries its cause stays long enough to be read.
    static constexpr double noticeToastSeconds = 4;

    explicit FeatureRoutes(Services services);
    ~FeatureRoutes() override;

    // Called whenever the screen or audio recording changes state, and at every tick.
    std::function<void()> onStateChange;
    std::function<void(double elapsedSeconds)> onTick;

    // Takes the recorders' and the presentation's reports; each assignment replaces what
    // they held, so a second call only re-assigns.
    void wire(PresentationControlling* presentation);

    // Screen and audio recording: one kind never starts while the other runs. The states
    // are the recorders' at the moment of the call.
    RecordingControlling::State recordingState() const;
    AudioRecordingControlling::State audioRecordingState() const;
    bool isRecording() const;
    bool isRecordingPaused() const;
    bool isAudioRecordingActive() const;
    bool isAudioRecordingPaused() const;
    void toggleRecording();
    void recordFullScreen();
    // A region armed for recording in a screenshot session (R, then Return).
    void startRecordingFromPicker(const RecordingControlling::Pick& pick);
    void toggleRecordingPause();
    void toggleAudioRecording();
    void toggleAudioRecordingPause();
    // Asks first; the panel closes only when the user confirms.
    void discardAudioRecording();

    // A scroll capture of the region; its result is delivered after the session's callback
    // has returned.
    void beginScrollSession(const QRectF& rect, std::optional<quint32> windowID);
    void presentTranslationCard(const QImage& image, const QRectF& rect);
    // What every translation card's copy and pin buttons do.
    RegionTranslating::Actions translationCardActions();
    // The overlay has put non-empty text on the clipboard already; this only tells.
    void announceCapturedText(const QString& text);

private:
    void deliverScrollCapture(const std::optional<QByteArray>& png, double scale, bool canceled);

    Services services_;
};
