// Audio recording. The finalizer against ffmpeg on the same 60-minute recordings, made here
// by ffmpeg as the recorder makes them (AAC 128 kb/s mono tracks in a fragmented QuickTime
// movie): one track copied into an M4A file against `ffmpeg -c copy`, two tracks mixed into
// stereo AAC 192 kb/s against ffmpeg's amix; the copy's reader is watched, so that a copy
// that decodes shows. And the process's CPU time per recorded second of a live recording of
// a microphone and the system's sound from a private PulseAudio server.
#include "../tests/support/PrivatePulseAudio.h"
#include "BenchSmoke.h"
#include "platform/linux/FFmpegMovieFiles.h"
#include "platform/linux/LinuxCaptureDevices.h"
#include "platform/linux/PulseAudioCapture.h"
#include "recording/audio/AudioCaptureEngine.h"
#include "recording/audio/AudioTrackFinalizer.h"
#include "shared/settings/FeatureChoices.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/resource.h>

namespace {

const int recordingSeconds = benchSize(3600, 5);
const int liveSeconds = benchSize(60, 2);

struct Comparison {
    double oursMs = 0;
    double ffmpegMs = 0;
    qint64 oursBytes = 0;
    qint64 ffmpegBytes = 0;
};
Comparison copy;
Comparison mix;
int copyDecodes = -1;
double liveCpuMsPerSecond = 0;
double liveRecordedSeconds = 0;

QTemporaryDir& workFolder() {
    static QTemporaryDir folder;
    return folder;
}

bool ffmpeg(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg: %s\n", process.readAllStandardError().constData());
        return false;
    }
    return true;
}

// A recording as the recorder leaves it: one sine track per source, 440 and 1000 Hz.
// Made once per run; empty when ffmpeg could not make it.
QString recording(int tracks) {
    const QString path = workFolder().filePath(QStringLiteral("recording-%1.mov").arg(tracks));
    if (QFileInfo::exists(path))
        return path;
    QStringList arguments;
    const int tones[] = {440, 1000};
    for (int i = 0; i < tracks; ++i)
        arguments << "-f"
                  << "lavfi"
                  << "-i"
                  << QStringLiteral("sine=frequency=%1:sample_rate=48000:duration=%2")
                         .arg(tones[i])
                         .arg(recordingSeconds);
    for (int i = 0; i < tracks; ++i)
        arguments << "-map" << QString::number(i);
    arguments << "-c:a"
              << "aac"
              << "-b:a"
              << "128k"
              << "-ac"
              << "1"
              << "-movflags"
              << "+empty_moov"
              << "-frag_duration"
              << "2000000"
              << "-f"
              << "mov" << path;
    return ffmpeg(arguments) ? path : QString();
}

// The real files, counting the decoding outputs their readers are asked for.
class CountingReader final : public MovieFileReader {
public:
    CountingReader(std::unique_ptr<MovieFileReader> real, int& decodes)
        : real_(std::move(real)), decodes_(decodes) {}
    int audioTrackCount() const override { return real_->audioTrackCount(); }
    bool hasVideoTrack() const override { return real_->hasVideoTrack(); }
    MediaTime videoTrackStart() const override { return real_->videoTrackStart(); }
    MovieSampleOutput* addVideoPassthroughOutput() override { return real_->addVideoPassthroughOutput(); }
    MovieSampleOutput* addAudioMixOutput(int sampleRate, int channels) override {
        ++decodes_;
        return real_->addAudioMixOutput(sampleRate, channels);
    }
    bool startReading() override { return real_->startReading(); }
    void cancelReading() override { real_->cancelReading(); }
    Status status() const override { return real_->status(); }
    std::optional<QString> error() const override { return real_->error(); }

private:
    std::unique_ptr<MovieFileReader> real_;
    int& decodes_;
};

class CountingMovieFiles final : public MovieFiles {
public:
    int decodes = 0;
    std::unique_ptr<MovieFileWriter> makeWriter(const QString& path, MovieContainer container,
                                                double fragmentSeconds) override {
        return real_.makeWriter(path, container, fragmentSeconds);
    }
    std::unique_ptr<MovieFileReader> makeReader(const QString& path) override {
        return std::make_unique<CountingReader>(real_.makeReader(path), decodes);
    }
    MovieRemuxResult remux(const QString& source, const QString& destination,
                           MovieContainer container) override {
        return real_.remux(source, destination, container);
    }
    void prepareVideoEncoder(const MovieVideoSettings& settings) override {
        real_.prepareVideoEncoder(settings);
    }

private:
    FFmpegMovieFiles real_;
};

// Ours and ffmpeg's on the same recording; the finalizer deletes its source, so it gets a
// copy, made outside the timing.
void compare(benchmark::State& state, int tracks, const QStringList& reference, Comparison& figures) {
    const QString source = recording(tracks);
    if (source.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the recording");
        return;
    }
    QDir folder(workFolder().filePath(QStringLiteral("out-%1").arg(tracks)));
    for (auto _ : state) {
        folder.removeRecursively();
        folder.mkpath(QStringLiteral("."));
        const QString movie = folder.filePath(QStringLiteral("movie.mov"));
        QFile::copy(source, movie);
        CountingMovieFiles files;
        QElapsedTimer timer;
        timer.start();
        QString written;
        try {
            written = AudioTrackFinalizer::finalize(files, movie, folder.path(), QStringLiteral("ours.m4a"));
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
        figures.oursMs = timer.nsecsElapsed() / 1e6;
        figures.oursBytes = QFileInfo(written).size();
        if (tracks == 1)
            copyDecodes = files.decodes;

        const QString theirs = folder.filePath(QStringLiteral("ffmpeg.m4a"));
        timer.restart();
        if (!ffmpeg(QStringList{"-i", source} + reference + QStringList{theirs})) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        figures.ffmpegMs = timer.nsecsElapsed() / 1e6;
        figures.ffmpegBytes = QFileInfo(theirs).size();
    }
}

void BM_FinalizeCopy(benchmark::State& state) {
    compare(state, 1, {"-c", "copy"}, copy);
}
BENCHMARK(BM_FinalizeCopy)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FinalizeMix(benchmark::State& state) {
    compare(state, 2,
            {"-filter_complex", "[0:a:0][0:a:1]amix=inputs=2:normalize=0", "-c:a", "aac", "-b:a", "192k",
             "-ac", "2"},
            mix);
}
BENCHMARK(BM_FinalizeMix)->Unit(benchmark::kMillisecond)->Iterations(1);

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The whole recording, start and finish included, with both sources; the sound server is
// another process and not counted.
void BM_LiveRecording(benchmark::State& state) {
    auto devices = std::make_shared<LinuxCaptureDevices>();
    PulseAudioCapture audio(devices);
    FFmpegMovieFiles files;
    for (auto _ : state) {
        AudioCaptureEngine engine({audio, files});
        const double before = cpuSeconds();
        try {
            engine.start(workFolder().filePath(QStringLiteral("live.mov")),
                         writerQuality(AudioRecordingQuality::standard), true, true, std::nullopt);
            QThread::msleep(liveSeconds * 1000);
            liveRecordedSeconds = engine.capturedDuration();
            engine.stop();
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
        if (liveRecordedSeconds > 0)
            liveCpuMsPerSecond = (cpuSeconds() - before) * 1000 / liveRecordedSeconds;
    }
}
BENCHMARK(BM_LiveRecording)->Unit(benchmark::kMillisecond)->Iterations(1);

void printComparison(const char* name, const Comparison& figures) {
    if (figures.oursMs <= 0 || figures.ffmpegMs <= 0)
        return;
    std::printf("bench %s-%ds: ours %.0f ms, ffmpeg %.0f ms, speed-up %.2fx, size %lld vs %lld bytes\n", name,
                recordingSeconds, figures.oursMs, figures.ffmpegMs, figures.ffmpegMs / figures.oursMs,
                static_cast<long long>(figures.oursBytes), static_cast<long long>(figures.ffmpegBytes));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    PrivatePulseAudio server;
    if (!server.isRunning()) {
        std::fprintf(stderr, "bench audio: pulseaudio could not be started\n");
        return 1;
    }
    // The system's sound: a tone into the output whose monitor is recorded.
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"),
                {"load-module", "module-sine", "sink=private_output", "frequency=1000"});
    pactl.waitForFinished(10000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printComparison("audio-finalize-copy", copy);
    printComparison("audio-finalize-mix", mix);
    if (copyDecodes >= 0)
        std::printf("bench audio-finalize-copy-decoded-tracks: %d tracks\n", copyDecodes);
    if (liveCpuMsPerSecond > 0)
        std::printf("bench audio-live-cpu: %.2f ms per recorded second (%.1f s recorded)\n",
                    liveCpuMsPerSecond, liveRecordedSeconds);
    return 0;
}
