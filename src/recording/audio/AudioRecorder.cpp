#include "recording/audio/AudioRecorder.h"

#include "platform/AudioCapture.h"
#include "platform/ModalAlert.h"
#include "platform/MovieFiles.h"
#include "platform/PlatformServices.h"
#include "platform/SystemLog.h"
#include "recording/audio/AudioCaptureEngine.h"
#include "recording/audio/AudioCaptureFailureText.h"
#include "recording/audio/AudioRecordingEngine.h"
#include "recording/audio/AudioTrackFinalizer.h"
#include "recording/engine/CaptureEngine.h"
#include "recording/engine/RecordingError.h"
#include "shared/localization/Localization.h"
#include "shared/recording/RecordingDestination.h"
#include "shared/services/FileManagerReveal.h"
#include "shared/services/PrivateTemporaryFolder.h"
#include "shared/settings/AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>
#include <QtConcurrent/QtConcurrent>

namespace {

QString describeCurrent() {
    try {
        throw;
    } catch (const RecordingError& error) {
        return error.localizedDescription();
    } catch (const AudioCaptureError& error) {
        return audioCaptureFailureText(error.failure());
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// The temporary movie's path: the name of the start time, numbered when a recording of the
// same second still holds it. Empty when the folder cannot be used.
QString reserveMovie(const QString& folderPath, const QDateTime& start) {
    PrivateTemporaryFolder folder(folderPath);
    if (!folder.prepare())
        return {};
    const QString name = RecordingDestination::audioFileName(start, QStringLiteral("mov"));
    const QString base = QFileInfo(name).completeBaseName();
    for (int n = 1; n < 100; ++n) {
        const QString candidate = n == 1 ? name : QStringLiteral("%1 (%2).mov").arg(base).arg(n);
        if (auto path = folder.reserveNewFile(candidate))
            return *path;
    }
    return {};
}

// Runs `work` on the main thread if `context` still lives by then. Posted through the
// application, not bound to the context: a future's continuation bound to a context that
// is gone when the future ends fails Qt's assertion.
template <typename Work> void onMainThread(const QPointer<QObject>& context, Work work) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [context, work = std::move(work)]() mutable {
            if (context)
                work();
        },
        Qt::QueuedConnection);
}

// What a keep ends with.
struct KeepOutcome {
    std::optional<QString> file;
    std::optional<QString> failure;
    // The temporary movie, when a failed conversion left it.
    std::optional<QString> keptMovie;
};

} // namespace

// One recording's engine and what is known of its start.
struct AudioRecorder::Recording {
    std::shared_ptr<AudioRecordingEngine> engine;
    // The engine's start; none on success, else the error's text.
    QFuture<std::optional<QString>> started;
};

AudioRecorder::AudioRecorder(Services services)
    : services_(std::move(services)), context_(std::make_unique<QObject>()) {}

AudioRecorder::~AudioRecorder() {
    ticker_.cancel();
    // Nothing handed back to the main thread runs once this is gone.
    context_.reset();
}

void AudioRecorder::setState(State state) {
    if (state == state_)
        return;
    state_ = state;
    if (onStateChange)
        onStateChange(state);
}

double AudioRecorder::elapsed() const {
    return current_ ? current_->engine->capturedDuration() : 0;
}

void AudioRecorder::start(const AppSettings& settings) {
    if (state_ != State::idle)
        return;
    maxSeconds_ = double(std::max<qint64>(settings.audioRecordingMaxMinutes, 0)) * 60;
    waveform_ = WaveformAccumulator(WaveformAccumulator::defaultCapacity);
    lastFinished_.reset();
    const QDateTime startTime = services_.now();

    auto recording = std::make_shared<Recording>();
    recording->engine = services_.makeEngine();
    const QPointer<QObject> context(context_.get());
    recording->engine->onAudioLevel = [this, context](float level) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, context, level] {
                if (context)
                    handleLevel(level);
            },
            Qt::QueuedConnection);
    };
    current_ = recording;

    setState(State::recording);
    startTicking();

    const QString folder = services_.temporaryFolder;
    const AudioWriterQuality quality = writerQuality(settings.audioRecordingQuality);
    const bool systemAudio = settings.audioRecordingCapturesSystemAudio;
    const std::optional<QString> deviceID = settings.audioRecordingInputDeviceID;
    std::shared_ptr<AudioRecordingEngine> engine = recording->engine;
    recording->started = QtConcurrent::run(
        [engine, folder, startTime, quality, systemAudio, deviceID]() -> std::optional<QString> {
            try {
                const QString path = reserveMovie(folder, startTime);
                if (path.isEmpty())
                    throw RecordingError(RecordingError::Case::temporaryFolderUnusable, folder);
                engine->start(path, quality, true, systemAudio, deviceID);
                return std::nullopt;
            } catch (...) {
                return describeCurrent();
            }
        });
    const std::weak_ptr<Recording> weak = recording;
    recording->started.then([this, weak, context](std::optional<QString> error) {
        onMainThread(context, [this, weak, error] {
            const auto started = weak.lock();
            // A recording already ended hears of its start through its ending.
            if (error && started && started == current_)
                startFailed(*error);
        });
    });
}

void AudioRecorder::startFailed(const QString& error) {
    ticker_.cancel();
    current_.reset();
    setState(State::idle);
    if (onFailure)
        onFailure(error);
}

void AudioRecorder::startTicking() {
    ticker_.cancel();
    const QPointer<QObject> context(context_.get());
    ticker_ = services_.scheduler.repeat(1.0, [this, context] {
        if (context)
            tick();
    });
    if (onTick)
        onTick(elapsed());
}

void AudioRecorder::tick() {
    const double seconds = elapsed();
    if (onTick)
        onTick(seconds);
    if (maxSeconds_ > 0 && seconds >= maxSeconds_)
        stop(Ending::keep);
}

void AudioRecorder::handleLevel(float level) {
    waveform_.add(level);
    if (onAudioLevel)
        onAudioLevel(level);
}

void AudioRecorder::togglePause() {
    switch (state_) {
    case State::idle:
        return;
    case State::recording:
        current_->engine->pause();
        ticker_.cancel();
        setState(State::paused);
        return;
    case State::paused:
        current_->engine->resume();
        startTicking();
        setState(State::recording);
        return;
    }
}

void AudioRecorder::stop(Ending ending) {
    if (state_ == State::idle || !current_)
        return;
    ticker_.cancel();
    const double duration = elapsed();
    const QList<float> waveform = waveform_.samples();
    const std::shared_ptr<Recording> recording = std::exchange(current_, nullptr);
    setState(State::idle);

    // The ending waits for the engine's start, however long that takes, so that an engine
    // whose start completes late is still stopped or cancelled, never left recording.
    std::shared_ptr<AudioRecordingEngine> engine = recording->engine;
    if (ending == Ending::discard) {
        recording->started.then(QtFuture::Launch::Async,
                                [engine](std::optional<QString>) { engine->cancel(); });
        return;
    }
    const auto inSaveFolder = services_.inSaveFolder;
    const auto finalize = services_.finalize;
    const auto now = services_.now;
    const auto log = services_.log;
    recording->started
        .then(QtFuture::Launch::Async,
              [engine, inSaveFolder, finalize, now, log](std::optional<QString> startError) {
                  KeepOutcome outcome;
                  if (startError) {
                      outcome.failure = startError;
                      return outcome;
                  }
                  QString movie;
                  try {
                      movie = engine->stop();
                      outcome.file = inSaveFolder([&](const QString& folder) {
                          const QString name =
                              RecordingDestination::audioFileName(now(), QStringLiteral("m4a"));
                          return finalize(movie, folder, name);
                      });
                  } catch (...) {
                      outcome.failure = describeCurrent();
                      if (!movie.isEmpty() && QFile::exists(movie)) {
                          outcome.keptMovie = movie;
                          if (log)
                              log(QStringLiteral("[Tovra] audio recording kept at ") + movie);
                      }
                  }
                  return outcome;
              })
        .then([this, context = QPointer<QObject>(context_.get()), waveform,
               duration](const KeepOutcome& outcome) {
            onMainThread(context, [this, outcome, waveform, duration] {
                if (outcome.file) {
                    finished(*outcome.file, waveform, duration);
                    return;
                }
                if (outcome.keptMovie && services_.reveal)
                    services_.reveal(*outcome.keptMovie);
                if (onFailure)
                    onFailure(outcome.failure.value_or(QString()));
            });
        });
}

void AudioRecorder::finished(const QString& path, const QList<float>& waveform, double duration) {
    const QUrl url = QUrl::fromLocalFile(path);
    lastFinished_ = Finished{url, waveform, duration};
    if (onFinished)
        onFinished(url);
}

void AudioRecorder::confirmDiscard(QWidget* window, std::function<void()> then) {
    if (state_ == State::idle)
        return;
    if (state_ == State::recording)
        togglePause();
    AlertContent content;
    content.message = L(QStringLiteral("audio.discard.title"));
    content.informativeText = L(QStringLiteral("audio.discard.body"));
    content.buttons = {L(QStringLiteral("audio.discard.confirm")), L(QStringLiteral("common.cancel"))};
    const QPointer<QObject> context(context_.get());
    // A window the user cannot see gets no sheet: the question then stands on its own.
    QWidget* sheetWindow = window && window->isVisible() ? window : nullptr;
    services_.alert.ask(content, sheetWindow, [this, context, then = std::move(then)](AlertAnswer answer) {
        if (!context)
            return;
        if (answer.button == 0) {
            stop(Ending::discard);
            if (then)
                then();
        } else if (state_ == State::paused) {
            togglePause();
        }
    });
}

AudioRecorder::Services AudioRecorder::Services::over(PlatformServices& platform,
                                                      const QString& displayName) {
    // The sound and movie backends are looked up at the first recording, not at start-up;
    // a keep always follows the making of its engine, so it finds them.
    struct Backends {
        std::shared_ptr<AudioCapture> audio;
        std::shared_ptr<MovieFiles> files;
    };
    auto backends = std::make_shared<Backends>();
    PreferencesStore* defaults = &platform.preferencesStore();
    SystemLog* systemLog = &platform.systemLog();
    PlatformServices* services = &platform;
    return Services{
        .makeEngine = [backends, services]() -> std::unique_ptr<AudioRecordingEngine> {
            if (!backends->files) {
                backends->audio = services->backend<AudioCapture>();
                backends->files = services->backend<MovieFiles>();
            }
            return std::make_unique<AudioCaptureEngine>(
                AudioCaptureEngine::Services{*backends->audio, *backends->files});
        },
        .scheduler = platform.scheduler(),
        .alert = platform.modalAlert(),
        .temporaryFolder =
            PrivateTemporaryFolder::inCacheFolder(displayName, CaptureEngine::temporaryFolderName),
        .inSaveFolder =
            [defaults](const std::function<QString(const QString&)>& body) {
                return RecordingDestination::withSaveFolder(*defaults, CaptureFileSystem::standard(), body);
            },
        .finalize =
            [backends](const QString& movie, const QString& folder, const QString& fileName) {
                return AudioTrackFinalizer::finalize(*backends->files, movie, folder, fileName);
            },
        .now = [] { return QDateTime::currentDateTime(); },
        .log = [systemLog](const QString& line) { systemLog->write(line); },
        .reveal = [](const QString& path) { FileManagerReveal::select(path); },
    };
}
