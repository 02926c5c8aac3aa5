#pragma once
#include "recording/audio/AudioRecordingControlling.h"
#include "recording/session/RecordingControlling.h"

#include <QObject>
#include <QRectF>
#include <QUrl>
#include <functional>

class AudioRecordingHUDPresenting;
class CaptureDelivering;
struct AppSettings;

// The road of screen and audio recordings from their recorders to the delivery: the
// recorders' reports, the audio panel, and the files they write; a recording asked to be
// pinned goes to the stickers. One kind never starts while the other runs. Main thread.
class RecordingRoute final : public QObject {
    Q_OBJECT
public:
    struct Services {
        RecordingControlling* recorder = nullptr;
        AudioRecordingControlling* audioRecorder = nullptr;
        AudioRecordingHUDPresenting* audioHUD = nullptr;
        // Where the written files go; outlives the route.
        CaptureDelivering* delivery = nullptr;
        // A finished recording pinned over the frame it recorded.
        std::function<void(const QUrl& file, const QRectF& frame)> pinRecording;
        std::function<void(const QString& text, double seconds)> showToast;
        // Read when an audio recording starts.
        std::function<AppSettings()> settings;
    };

    // A failure that carries its cause stays long enough to be read.
    static constexpr double noticeToastSeconds = 4;

    explicit RecordingRoute(Services services);
    ~RecordingRoute() override;

    // Called whenever the screen or audio recording changes state, and at every tick.
    std::function<void()> onStateChange;
    std::function<void(double elapsedSeconds)> onTick;

    // Takes the recorders' reports; each assignment replaces what they held, so a second
    // call only re-assigns.
    void wire();

    // The states are the recorders' at the moment of the call.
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

private:
    Services services_;
};
