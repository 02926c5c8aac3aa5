// Frames per second of 1920x1080 BGRA screen frames through the movie writer (conversion,
// H.264 encode, fragmented QuickTime), waiting whenever the encoder's queue is full; in
// the same run ffmpeg encodes the same frames, piped raw, with the same settings. Also
// prints the 95th percentile of one append (the conversion on the caller's thread).
#include "BenchSmoke.h"
#include "platform/linux/FFmpegMovieFiles.h"
#include "recording/engine/MovieWriter.h"

#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int width = 1920;
constexpr int height = 1080;
constexpr int fps = 60;
constexpr double bitrate = double(width) * height * fps * 0.2;

struct Figures {
    double oursSeconds = 0;
    double ffmpegSeconds = 0;
    double appendP95Ms = 0;
    double appendMedianMs = 0;
    int frames = 0;
};
Figures figures;

// A screen-like picture that changes every frame: rows of words scrolling past a moving box.
std::vector<QImage> makeFrames(int count) {
    std::vector<QImage> frames;
    for (int i = 0; i < count; ++i) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(245, 245, 245));
        QPainter painter(&image);
        // Rows of word-like blocks, scrolling.
        for (int row = 0; row < 40; ++row)
            for (int word = 0; word < 12; ++word)
                painter.fillRect(40 + word * 90 + (row * 37 + word * 11) % 30, 30 + row * 26 - (i * 3) % 26,
                                 40 + (row * 13 + word * 7) % 40, 12, QColor(40, 40, 40));
        painter.fillRect((i * 17) % width, 200, 160, 120, QColor::fromHsv((i * 5) % 360, 180, 220));
        frames.push_back(std::move(image));
    }
    return frames;
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void writer(benchmark::State& state) {
    const int count = benchSize(240, 6);
    const std::vector<QImage> frames = makeFrames(std::min(count, 30));
    QTemporaryDir dir;
    for (auto _ : state) {
        FFmpegMovieFiles files;
        MovieWriter movie(files, dir.filePath("ours.mov"), width, height, fps, bitrate, false, false);
        std::vector<double> appends;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            while (!movie.isReadyForMoreVideo())
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            const auto before = std::chrono::steady_clock::now();
            movie.append(ScreenFrame{frames[size_t(i) % frames.size()], 1000.0 + double(i) / fps, true});
            appends.push_back(seconds(before) * 1000);
        }
        movie.finish();
        figures.oursSeconds = seconds(start);
        std::sort(appends.begin(), appends.end());
        figures.appendP95Ms = appends[size_t(double(appends.size() - 1) * 0.95)];
        figures.appendMedianMs = appends[appends.size() / 2];
        figures.frames = count;

        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-v",
                                "error",
                                "-y",
                                "-f",
                                "rawvideo",
                                "-pix_fmt",
                                "bgra",
                                "-s",
                                QStringLiteral("%1x%2").arg(width).arg(height),
                                "-r",
                                QString::number(fps),
                                "-i",
                                "-",
                                "-c:v",
                                "libx264",
                                "-preset",
                                "superfast",
                                "-bf",
                                "0",
                                "-g",
                                QString::number(2 * fps),
                                "-b:v",
                                QString::number(qint64(bitrate)),
                                "-profile:v",
                                "high",
                                "-pix_fmt",
                                "yuv420p",
                                "-f",
                                "mov",
                                dir.filePath("ffmpeg.mov")});
        if (!ffmpeg.waitForStarted()) {
            state.SkipWithError("ffmpeg is not installed");
            return;
        }
        const auto reference = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            const QImage& frame = frames[size_t(i) % frames.size()];
            ffmpeg.write(reinterpret_cast<const char*>(frame.constBits()), frame.sizeInBytes());
            while (ffmpeg.bytesToWrite() > 0)
                ffmpeg.waitForBytesWritten(-1);
        }
        ffmpeg.closeWriteChannel();
        ffmpeg.waitForFinished(-1);
        figures.ffmpegSeconds = seconds(reference);
    }
    state.counters["frames/s"] = figures.frames / figures.oursSeconds;
}

BENCHMARK(writer)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (figures.oursSeconds > 0 && figures.ffmpegSeconds > 0) {
        std::printf("bench movie-writer-%dx%d: ours %.0f ms, ffmpeg %.0f ms, speed-up %.2fx\n", width, height,
                    figures.oursSeconds * 1000, figures.ffmpegSeconds * 1000,
                    figures.ffmpegSeconds / figures.oursSeconds);
        std::printf("bench movie-writer-frames-%dx%d: %.0f frames/s\n", width, height,
                    figures.frames / figures.oursSeconds);
        std::printf("bench movie-writer-append-p95-%dx%d: %.2f ms\n", width, height, figures.appendP95Ms);
        std::printf("bench movie-writer-append-median-%dx%d: %.2f ms\n", width, height,
                    figures.appendMedianMs);
    }
    return 0;
}
