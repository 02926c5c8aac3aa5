#pragma once
// Records the screen for one recording session: a screen stream of the target, the system's
// sound and the microphone when asked, every sample handed on one serial queue to a movie
// writer that writes a temporary movie. Also the level metering of captured and decoded audio.
#include "platform/AudioCaptureFailure.h"
#include "platform/AudioSampleBuffer.h"
#include "platform/MediaSamples.h"
#include "recording/engine/AudioPeakThrottle.h"
#include "recording/engine/RecordingTarget.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

class AudioCapture;
class AudioCaptureStream;
class CaptureDisplays;
class FrameCopyReserve;
class MovieFiles;
class MovieWriter;
class PlatformServices;
class QObject;
class Scheduler;
class ScreenStream;
class ScreenStreams;
class SerialQueue;
class SystemLog;
class WindowServer;
struct ScreenStreamConfiguration;

// A screen stream or sound capture that could not be started, with the platform's own text.
class ScreenCaptureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A sound capture that could not be started, with what went wrong; what() is the log's text.
class AudioCaptureError : public ScreenCaptureError {
public:
    explicit AudioCaptureError(AudioCaptureFailure failure)
        : ScreenCaptureError(failure.logText().toStdString()), failure_(std::move(failure)) {}
    const AudioCaptureFailure& failure() const { return failure_; }

private:
    AudioCaptureFailure failure_;
};

// The owner's order of calls: construct (main thread), set the callbacks, start(), then
// while recording any of pause(), resume(), updateSourceRect(), includeOwnWindows(),
// refreshOwnWindows(); finally stop() or cancel(). An engine records once.
class CaptureEngine {
public:
    // Readies the movie files' video encoder for recordings of `pixels` at `fps`, while the
    // person picks what to record: a display's size serves a region of it too.
    static void prepareEncoder(MovieFiles& files, QSize pixels, int fps);

    struct Services {
        ScreenStreams& streams;
        AudioCapture& audio;
        MovieFiles& movieFiles;
        CaptureDisplays& displays;
        // The window list that tells which admitted windows are on screen (main thread).
        WindowServer& windowServer;
        // The short wait before the window list is read again (main thread).
        Scheduler& scheduler;
        SystemLog& systemLog;
        // Where temporary movies go: a private folder (see PrivateTemporaryFolder), made on
        // demand.
        QString temporaryFolder;
        // Our own windows, which stay out of a display's recording unless admitted; main
        // thread. None: nothing of ours is left out.
        std::function<QList<quint32>()> ownWindows;
        // The media clock: the movie starts at its reading when start() is called; the level
        // meter is throttled by it.
        std::function<double()> mediaClock = mediaClockSeconds;
        // Keeps the backends above alive when they come from a services object.
        std::shared_ptr<const void> keepAlive;
        // Copies for the frames readied ahead and kept beyond this engine; none: the engine
        // makes its own as the recording starts.
        std::shared_ptr<FrameCopyReserve> frameCopies;

        // The backends of a services object; temporary movies in the cache form of the
        // private temporary folder named for the product.
        static Services over(PlatformServices& services, const QString& displayName,
                             std::function<QList<quint32>()> ownWindows);
    };

    // The finished temporary movie, its length and the writer's frame counters.
    struct Result {
        QUrl url;
        double duration = 0;
        qint64 appendedFrames = 0;
        qint64 droppedFrames = 0;
        bool operator==(const Result&) const = default;
    };

    // Copies of frames waiting for the writer (while it opens, or while it catches up on
    // what came meanwhile) take at most this much memory; later frames are dropped until it
    // has caught up.
    static constexpr qsizetype maximumHeldFrameBytes = qsizetype(256) << 20;
    // Copies the writer has let go of, kept to be written again by later frames: at most
    // this many, and no more than fit in spareCopyBytes unless two.
    static constexpr int maximumSpareCopies = 4;
    static constexpr qsizetype spareCopyBytes = qsizetype(64) << 20;
    // The wait before the window list is read once more when admitted windows are missing.
    static constexpr double admittedWindowsRetrySeconds = 0.12;
    static inline const QString sampleQueueLabel = QStringLiteral("app.tovra.recording.samples");
    // The folder in the product's cache folder that holds temporary movies.
    static inline const QString temporaryFolderName = QStringLiteral("Recordings");

    // On the main thread; nothing starts.
    CaptureEngine(Services services, int fps, bool showsCursor, bool capturesSystemAudio, bool capturesMic);
    // Stops what still runs; a movie neither stopped nor cancelled stays where it is.
    ~CaptureEngine();
    CaptureEngine(const CaptureEngine&) = delete;
    CaptureEngine& operator=(const CaptureEngine&) = delete;

    // Told, on the main thread, when the screen stream ends by itself, with the reason.
    std::function<void(const QString&)> onRuntimeError;
    // Told the highest audio peak since the previous report, at most every 50 ms, on the
    // sample queue.
    std::function<void(float)> onAudioLevel;

    // Starts the stream, opens the writer and starts the sound captures; returns once the
    // writer is open. The movie starts at the moment of the call: what the sources hand on
    // while the encoder opens waits for it. Blocks (call it off the main thread). Throws
    // RecordingError (displayNotFound, windowNotFound, writerSetupFailed, writerFailed),
    // MovieFileError or ScreenCaptureError; what was set up before a failure stays until
    // cancel().
    void start(const RecordingTarget& target);
    // Any thread: samples are dropped from now on / written again (the gap is cut out).
    void pause();
    void resume();
    // Main thread: moves the captured rectangle (the target display's space, y down) of the
    // running stream. One move is handed on per stream tick; moves made meanwhile give way
    // to the newest.
    void updateSourceRect(const QRectF& sourceRect);
    // Main thread: lets these windows of ours into the recording. When the window list lacks
    // some of them it is read once more after a short wait. `done` runs on the main thread
    // when they are admitted, or at once when there is nothing to do.
    void includeOwnWindows(QList<quint32> windowIDs, std::function<void()> done = {});
    // Main thread: reads `ownWindows` again, for windows of ours shown since (a display's
    // stream cannot leave out windows it does not know of).
    void refreshOwnWindows();
    // Stops the sources, lets every queued sample reach the writer and closes the movie.
    // Blocks (call it off the main thread). Throws RecordingError::noFramesCaptured without a
    // writer (never started, or called twice) and the writer's finish errors.
    Result stop();
    // Stops the sources and deletes the movie. Blocks like stop().
    void cancel();

    // Why the microphone asked for is not recorded (no sound server, no microphone, it would
    // not open), once start() has returned; none when it is, or was not asked for.
    std::optional<AudioCaptureFailure> missingMicrophone() const { return missingMicrophone_; }

    int fps() const { return fps_; }
    bool showsCursor() const { return showsCursor_; }
    bool capturesSystemAudio() const { return capturesSystemAudio_; }
    bool capturesMic() const { return capturesMic_; }

    // Whether a screen frame may be written: one the stream filled.
    static bool isCompleteFrame(const ScreenFrame& frame) { return frame.complete && !frame.image.isNull(); }

private:
    // What the stream's picture is made of, kept to hand admitted windows on.
    enum class FilterRecipe { display, windows };

    // A sample that came before the writer was open.
    struct HeldSample {
        std::optional<ScreenFrame> frame;
        // The bytes of the frame's copy, counted in copiedFrameBytes_ until it is written.
        qsizetype copiedBytes = 0;
        TimedAudioBuffer audio;
        bool systemAudio = false;
    };

    void startSoundCaptures(bool microphone);
    // Logs why the microphone stays out and keeps it for the owner.
    void noteMissingMicrophone(const AudioCaptureFailure& reason);
    void stopSources();
    void handleFrame(const ScreenFrame& frame);
    void handleAudio(const TimedAudioBuffer& buffer, bool systemAudio);
    // On the sample queue.
    void hold(HeldSample sample);
    void writeHeldSamples();
    // A frame handed on by handleFrame, written (or held) and let go.
    void takeFrame(ScreenFrame& frame, qsizetype copiedBytes);
    void releaseFrame(ScreenFrame& frame, qsizetype copiedBytes);
    // A copy of a stream frame in a spare copy, one of the reserve's, or memory of its own;
    // null without memory.
    QImage copied(const QImage& image);
    // Spare copies kept for frames of `bytes` bytes.
    static int spareCopiesFor(qsizetype bytes);
    // One spare copy more for frames of `size` pixels, from the reserve when it has one,
    // unless as many as are kept are ready; none without memory.
    void addSpareCopy(QSize size);
    // A copy of the reserve's for frames like `image`; null when it has none ready.
    QImage lentCopy(const QImage& image);
    void writeFrame(const ScreenFrame& frame);
    void writeAudio(const TimedAudioBuffer& buffer, bool systemAudio);
    void reportAudioLevel(const TimedAudioBuffer& buffer);
    void applyPendingSourceRect();
    void sourceRectApplied();
    void admit(const QList<quint32>& windowIDs, bool firstPass, std::function<void()> done);
    // Under mutex_.
    void handOwnWindowsLocked();
    void postToMain(std::function<void()> work);

    Services services_;
    const int fps_;
    const bool showsCursor_;
    const bool capturesSystemAudio_;
    const bool capturesMic_;
    // Lives on the main thread; what is posted there dies with it.
    std::unique_ptr<QObject> mainContext_;

    // Shared by the worker that starts or stops and the main thread.
    std::mutex mutex_;
    std::unique_ptr<ScreenStream> stream_;
    std::unique_ptr<ScreenStreamConfiguration> streamConfiguration_;
    std::optional<FilterRecipe> filterRecipe_;
    QList<quint32> admittedWindows_;
    std::unique_ptr<AudioCaptureStream> systemAudio_;
    std::unique_ptr<AudioCaptureStream> micSession_;

    // Written by start() only: read once it has returned.
    std::optional<AudioCaptureFailure> missingMicrophone_;

    // Main thread.
    std::optional<QRectF> pendingSourceRect_;
    bool isApplyingSourceRect_ = false;
    // Set once a rectangle is handed to the stream; its next tick ends the update.
    std::atomic<bool> awaitingTick_{false};

    // Until the writer has opened (or failed to); set on the sample queue, read by the sources.
    std::atomic<bool> opening_{true};
    // The bytes of the copies handed to the sample queue and not yet written, and the frames
    // dropped as those copies would have taken too much memory.
    std::atomic<qsizetype> copiedFrameBytes_{0};
    std::atomic<qint64> droppedBehindWriter_{0};
    // Copies written and let go of, taken by the stream's thread, given back on the sample queue.
    std::mutex spareCopiesMutex_;
    std::vector<QImage> spareCopies_;

    // Sample queue only.
    std::unique_ptr<MovieWriter> writer_;
    std::deque<HeldSample> held_;
    bool isPaused_ = false;
    AudioPeakThrottle audioLevelThrottle_;

    // Last: it is destroyed first, running what is still queued while the rest lives.
    std::unique_ptr<SerialQueue> sampleQueue_;
};
