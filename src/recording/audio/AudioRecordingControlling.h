#pragma once
// The audio recorder as the capture coordinator drives it: AudioRecorder records; the
// stand-in from makeIdle() stays idle.
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QWidget;
struct AppSettings;

class AudioRecordingControlling {
public:
    enum class State { idle, recording, paused };
    enum class Ending { keep, discard };
    // The last recording that ended with a file, with what its card shows.
    struct Finished {
        QUrl url;
        QList<float> waveform;
        double duration = 0;
        bool operator==(const Finished&) const = default;
    };

    virtual ~AudioRecordingControlling() = default;
    virtual State state() const = 0;
    virtual void start(const AppSettings& settings) = 0;
    virtual void stop(Ending ending) = 0;
    virtual void togglePause() = 0;
    // Asks whether to throw the recording away, pausing it meanwhile; `then` runs only when
    // the user confirms, after the recording was discarded. A visible window gets a sheet
    // and this returns at once; otherwise it returns once answered.
    virtual void confirmDiscard(QWidget* window, std::function<void()> then) = 0;
    virtual std::optional<Finished> lastFinished() const = 0;
    // The card's bars and length of the file the last keep delivered; none for another file.
    std::optional<QList<float>> waveform(const QUrl& file) const;
    std::optional<double> duration(const QUrl& file) const;
    // The status menu item's text key for the audio state.
    static QString menuTitleKey(std::optional<State> state);

    std::function<void(State)> onStateChange;
    std::function<void(double seconds)> onTick;
    std::function<void(float level)> onAudioLevel;
    std::function<void(const QUrl& file)> onFinished;
    // The error's text as the user reads it.
    std::function<void(const QString& error)> onFailure;

    // The stand-in the composition root makes until the recorder exists.
    static std::unique_ptr<AudioRecordingControlling> makeIdle();
};
