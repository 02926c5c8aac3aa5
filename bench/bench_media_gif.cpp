// GIF export of a 10 s, 10 fps, 1440 x 900 scrolling screen recording against ffmpeg's
// two-pass palettegen/paletteuse pipeline on the same movie, with file sizes and PSNR
// against the source frames; and the cost of dithering one 1440 x 900 frame.
#include "BenchSmoke.h"
#include "media/GIFColorQuantizer.h"
#include "media/GIFExporter.h"
#include "media/MedianCut.h"
#include "platform/linux/FFmpegMovieReader.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>

namespace {

constexpr int frameWidth = 1440;
constexpr int frameHeight = 900;

// A tall desktop-like page: a wallpaper gradient, windows with title bars, text, icons and a photo.
QImage desktopPicture(int height) {
    QImage image(frameWidth, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient wallpaper(0, 0, frameWidth, height);
    wallpaper.setColorAt(0, QColor(40, 70, 120));
    wallpaper.setColorAt(0.5, QColor(120, 60, 110));
    wallpaper.setColorAt(1, QColor(30, 110, 90));
    painter.fillRect(image.rect(), wallpaper);
    QRandomGenerator random(11);
    for (int w = 0; w < 14; ++w) {
        const QRect window(random.bounded(0, frameWidth - 700), w * (height / 14), random.bounded(500, 700),
                           random.bounded(260, 420));
        painter.fillRect(window.adjusted(6, 6, 6, 6), QColor(0, 0, 0, 60));
        painter.fillRect(window, QColor(250, 250, 248));
        painter.fillRect(QRect(window.topLeft(), QSize(window.width(), 28)), QColor(225, 225, 230));
        for (int b = 0; b < 3; ++b) {
            painter.setBrush(QColor::fromHsv(b * 40, 200, 230));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(window.left() + 10 + b * 20, window.top() + 8, 12, 12);
        }
        painter.setPen(QColor(30, 30, 30));
        painter.setFont(QFont("Helvetica", 12));
        for (int line = 0; line < (window.height() - 50) / 20; ++line)
            painter.drawText(
                window.left() + 16, window.top() + 52 + line * 20,
                QStringLiteral("Line %1 of a document with some words to read, %2").arg(line).arg(w));
        if (w % 3 == 0) {
            const QRect photo =
                QRect(window.right() - 220, window.top() + 40, 200, 150).intersected(image.rect());
            for (int y = 0; y < photo.height(); ++y)
                for (int x = 0; x < photo.width(); ++x)
                    image.setPixel(
                        photo.left() + x, photo.top() + y,
                        qRgb((x * 255) / 200, (y * 255) / 150, (x * y + random.bounded(40)) % 256));
        }
        for (int icon = 0; icon < 6; ++icon) {
            painter.setBrush(QColor::fromHsv((icon * 60 + w * 13) % 360, 180, 220));
            painter.setPen(Qt::NoPen);
            painter.drawRoundedRect(window.left() + 16 + icon * 52, window.bottom() - 54, 40, 40, 8, 8);
        }
    }
    return image;
}

bool run(const QStringList& arguments) {
    QProcess process;
    process.start("ffmpeg", arguments);
    return process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// PSNR of every frame of the GIF against the source frame of the same number, over RGB.
double psnr(const QString& movie, const QString& gif) {
    FFmpegMovieReader source(movie);
    QImageReader reader(gif);
    if (!source.startReading())
        return 0;
    double squared = 0;
    qint64 samples = 0;
    while (reader.canRead()) {
        const std::optional<MovieFrame> frame = source.readNextFrame();
        const QImage ours = reader.read().convertToFormat(QImage::Format_RGB32);
        if (!frame || ours.isNull() || ours.size() != frame->image.size())
            break;
        for (int y = 0; y < ours.height(); ++y) {
            const QRgb* a = reinterpret_cast<const QRgb*>(ours.constScanLine(y));
            const QRgb* b = reinterpret_cast<const QRgb*>(frame->image.constScanLine(y));
            for (int x = 0; x < ours.width(); ++x) {
                const int dr = qRed(a[x]) - qRed(b[x]);
                const int dg = qGreen(a[x]) - qGreen(b[x]);
                const int db = qBlue(a[x]) - qBlue(b[x]);
                squared += dr * dr + dg * dg + db * db;
            }
        }
        samples += qint64(ours.width()) * ours.height() * 3;
    }
    if (samples == 0)
        return 0;
    const double mse = squared / samples;
    return mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99;
}

void compareWithFFmpeg() {
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty()) {
        std::printf("bench gif-export-1440x900: skipped, ffmpeg not found\n");
        return;
    }
    QTemporaryDir dir;
    const QString page = dir.filePath("desktop.png");
    const QString movie = dir.filePath("recording.mp4");
    desktopPicture(frameHeight * 4).save(page);
    // Scrolls 270 pixels a second through the page.
    if (!run({"-v",
              "error",
              "-y",
              "-loop",
              "1",
              "-framerate",
              "10",
              "-i",
              page,
              "-vf",
              "crop=1440:900:0:'min(t*270,2700)'",
              "-t",
              QString::number(benchSize(10, 1)),
              "-r",
              "10",
              "-c:v",
              "libx264",
              "-crf",
              "18",
              "-pix_fmt",
              "yuv420p",
              movie})) {
        std::printf("bench gif-export-1440x900: skipped, ffmpeg could not make the movie\n");
        return;
    }

    const QString ours = dir.filePath("ours.gif");
    QElapsedTimer timer;
    timer.start();
    GIFExporter::Settings settings;
    settings.fps = 10;
    settings.maxWidthPixels = frameWidth;
    // The movie reader the program's decoders make, handed in: the bench installs no platform.
    FFmpegMovieReader reader(movie);
    GIFExporter::exportMovie(reader, ours, settings);
    const double oursMs = timer.nsecsElapsed() / 1e6;

    const QString palette = dir.filePath("palette.png");
    const QString reference = dir.filePath("ffmpeg.gif");
    timer.restart();
    const bool referenceOk = run({"-v", "error", "-y", "-i", movie, "-vf", "fps=10,palettegen", palette}) &&
                             run({"-v", "error", "-y", "-i", movie, "-i", palette, "-lavfi",
                                  "fps=10[x];[x][1:v]paletteuse", reference});
    const double referenceMs = timer.nsecsElapsed() / 1e6;
    if (!referenceOk) {
        std::printf("bench gif-export-1440x900: ours %.0f ms, ffmpeg failed\n", oursMs);
        return;
    }
    std::printf(
        "bench gif-export-1440x900: ours %.0f ms, ffmpeg %.0f ms, speed-up %.2fx, size %lld vs %lld bytes\n",
        oursMs, referenceMs, referenceMs / oursMs, QFileInfo(ours).size(), QFileInfo(reference).size());
    std::printf("bench gif-export-psnr-ours: %.2f dB\n", psnr(movie, ours));
    std::printf("bench gif-export-psnr-ffmpeg: %.2f dB\n", psnr(movie, reference));
    std::fflush(stdout);
}

void BM_DitherFrame(benchmark::State& state) {
    const QImage frame = desktopPicture(frameHeight);
    const GIFColorQuantizer quantizer(MedianCut::palette(GIFColorQuantizer::samplePixels(frame, 12000), 256));
    std::vector<uint8_t> pristine(size_t(frameWidth) * frameHeight * 4);
    for (int y = 0; y < frameHeight; ++y)
        std::memcpy(pristine.data() + size_t(y) * frameWidth * 4, frame.constScanLine(y),
                    size_t(frameWidth) * 4);
    std::vector<uint8_t> work;
    for (auto _ : state) {
        state.PauseTiming();
        work = pristine;
        state.ResumeTiming();
        quantizer.ditherInPlace(work, frameWidth, frameHeight);
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_DitherFrame)->Unit(benchmark::kMillisecond);

class LineReporter : public benchmark::ConsoleReporter {
public:
    // No colour codes, so that the result lines start their lines.
    LineReporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_name.function_name == "BM_DitherFrame" && run.iterations > 0)
                std::printf("bench dither-1440x900: %.2f ms/frame\n",
                            run.real_accumulated_time * 1000.0 / double(run.iterations));
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // text on the desktop picture needs fonts
    benchmark::Initialize(&argc, argv);
    compareWithFFmpeg();
    LineReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
