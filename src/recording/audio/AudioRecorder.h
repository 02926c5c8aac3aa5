#pragma once
// The audio recorder: one recording at a time through an engine it makes per recording, a
// one-second ticker with the optional time limit, the waveform of the level reports, and
// at the end the M4A file in the save folder or nothing. Main thread; the engine's and the
// file's blocking work runs on workers.
#include "platform/Scheduler.h"
#include "preview/WaveformAccumulator.h"
#include "recording/audio/AudioRecordingControlling.h"

#include <QDateTime>
#include <QFuture>
#include <memory>

class AudioRecordingEngine;
class ModalAlert;
class PlatformServices;
class QObject;

class AudioRecorder final : public AudioRecordingControlling {
public:
    struct Services {
        // A new engine for every recording.
        std::function<std::unique_ptr<AudioRecordingEngine>()> makeEngine;
        Scheduler& scheduler;
        ModalAlert& alert;
        // The private folder temporary movies go into, made on demand.
        QString temporaryFolder;
        // On a worker: runs the body with the save folder, created when missing; throws when
        // there is none to write into.
        std::function<QString(const std::function<QString(const QString& folder)>& body)> inSaveFolder;
        // On a worker: the movie into the folder under that name or a free numbered one;
        // deletes the movie and returns the file written; throws on failure.
        std::function<QString(const QString& movie, const QString& folder, const QString& fileName)> finalize;
        // The wall clock for file names.
        std::function<QDateTime()> now;
        // Console lines; any thread.
        std::function<void(const QString& line)> log;
        // Shows a file in the file manager (main thread).
        std::function<void(const QString& path)> reveal;

        // The real engine, folders and conversions over the services object.
        static Services over(PlatformServices& services, const QString& displayName);
    };

    explicit AudioRecorder(Services services);
    ~AudioRecorder() override;

    State state() const override { return state_; }
    void start(const AppSettings& settings) override;
    void stop(Ending ending) override;
    void togglePause() override;
    void confirmDiscard(QWidget* window, std::function<void()> then) override;
    std::optional<Finished> lastFinished() const override { return lastFinished_; }

    // Seconds recorded so far, paused time left out; 0 without a recording.
    double elapsed() const;
    QList<float> liveWaveform() const { return waveform_.samples(); }
    double maxSeconds() const { return maxSeconds_; }

private:
    struct Recording;

    void setState(State state);
    void startTicking();
    void tick();
    void handleLevel(float level);
    void startFailed(const QString& error);
    void finished(const QString& path, const QList<float>& waveform, double duration);

    Services services_;
    State state_ = State::idle;
    std::shared_ptr<Recording> current_;
    ScheduledWork ticker_;
    WaveformAccumulator waveform_{WaveformAccumulator::defaultCapacity};
    std::optional<Finished> lastFinished_;
    double maxSeconds_ = 0;
    // What work handed back to the main thread is bound to; it goes first.
    std::unique_ptr<QObject> context_;
};
