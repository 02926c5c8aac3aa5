// A library tile's picture of a 6000x4000 JPEG and a 5120x2880 PNG, through the tile's own
// path (the decoder scales to 512 px while it decodes), against Qt's default path: decode
// the whole image, then scale it smoothly to 512 px. Also the peak memory each adds (each
// in a fresh process of this program).
#include "BenchSmoke.h"
#include "library/CaptureLibraryCell.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

struct Figures {
    double oursMs = 0;
    double qtMs = 0;
    double oursPeakMB = 0;
    double qtPeakMB = 0;
    QSize size;
};
Figures jpeg, png;

// A photograph-like picture: gradients with noise, so JPEG has real work to do.
QImage photo(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int noise = int(random.bounded(24));
            row[x] = qRgb((x / 24 + noise) & 0xff, (y / 16 + noise) & 0xff, ((x + y) / 40) & 0xff);
        }
    }
    return image;
}

// A screenshot-like picture: flat panels, text-like strokes and some noise.
QImage screen(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const bool stroke = (y / 3) % 9 == 0 && (x / 5) % 7 != 0;
            const int panel = (x / 640 + y / 540) % 3;
            const int noise = int(random.bounded(6));
            row[x] =
                stroke ? qRgb(30, 30, 30) : qRgb(230 - panel * 30 + noise, 235 - panel * 20, 240 - noise);
        }
    }
    return image;
}

QImage ours(const QString& path) {
    RecentCaptureEntry entry;
    entry.url = QUrl::fromLocalFile(path);
    entry.addedAt = QDateTime::currentDateTime();
    entry.byteSize = QFileInfo(path).size();
    return CaptureLibraryCell::thumbnail(entry);
}

QImage qtDefault(const QString& path) {
    const QImage full(path);
    const int side = CaptureLibraryCell::thumbnailMaxPixel;
    return full.scaled(QSize(side, side), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timeOnceMs(const std::function<QImage()>& work) {
    QElapsedTimer timer;
    timer.start();
    const QImage image = work();
    benchmark::DoNotOptimize(image);
    return timer.nsecsElapsed() / 1e6;
}

long statusKB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
    return 0;
}

// In the child: the memory the work adds at its peak, with the peak reset before it starts.
int runPeak(const QByteArray& which, const QString& path) {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const long before = statusKB("VmRSS:");
    const QImage image = which == "ours" ? ours(path) : qtDefault(path);
    if (image.isNull())
        return 1;
    benchmark::DoNotOptimize(image);
    std::printf("%.1f\n", (statusKB("VmHWM:") - before) / 1024.0);
    return 0;
}

double peakMB(const char* which, const QString& path) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--peak"), QString::fromLatin1(which), path});
    child.waitForFinished(-1);
    return child.readAllStandardOutput().trimmed().toDouble();
}

bool measure(const QString& path, Figures& figures) {
    // Both must give a picture of about the same size, or the comparison means nothing.
    const QImage mine = ours(path), theirs = qtDefault(path);
    const QSize gap = mine.size() - theirs.size();
    if (mine.isNull() || std::abs(gap.width()) > 1 || std::abs(gap.height()) > 1) {
        std::fprintf(stderr, "bench library-thumb: %s gave %dx%d, Qt %dx%d\n", qPrintable(path), mine.width(),
                     mine.height(), theirs.width(), theirs.height());
        return false;
    }
    // Taken in turns, so that a change in the machine's load weighs on both alike.
    std::vector<double> oursRuns, qtRuns;
    for (int run = 0; run < benchSize(5, 1); ++run) {
        oursRuns.push_back(timeOnceMs([&] { return ours(path); }));
        qtRuns.push_back(timeOnceMs([&] { return qtDefault(path); }));
    }
    figures.oursMs = median(oursRuns);
    figures.qtMs = median(qtRuns);
    figures.oursPeakMB = peakMB("ours", path);
    figures.qtPeakMB = peakMB("qt", path);
    return true;
}

QTemporaryDir* folder = nullptr;
bool failed = false;

void thumbnail(benchmark::State& state) {
    jpeg.size = benchSize(QSize(6000, 4000), QSize(1500, 1000));
    png.size = benchSize(QSize(5120, 2880), QSize(1280, 720));
    const QString jpegPath = folder->filePath(QStringLiteral("photo.jpg"));
    const QString pngPath = folder->filePath(QStringLiteral("screen.png"));
    if (!photo(jpeg.size).save(jpegPath, "JPEG", 90) || !screen(png.size).save(pngPath, "PNG")) {
        failed = true;
        return;
    }
    for (auto _ : state)
        failed = !measure(jpegPath, jpeg) || !measure(pngPath, png);
}

BENCHMARK(thumbnail)->Iterations(1)->Unit(benchmark::kMillisecond);

void print(const char* format, const Figures& figures) {
    std::printf("bench library-thumb-%dx%d-%s: ours %.1f ms, qt %.1f ms, speed-up %.2fx\n",
                figures.size.width(), figures.size.height(), format, figures.oursMs, figures.qtMs,
                figures.qtMs / figures.oursMs);
    std::printf("bench library-thumb-%dx%d-%s-peak-memory: ours %.1f MB, qt %.1f MB\n", figures.size.width(),
                figures.size.height(), format, figures.oursPeakMB, figures.qtPeakMB);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc > 3 && QByteArray(argv[1]) == "--peak")
        return runPeak(argv[2], QString::fromLocal8Bit(argv[3]));
    QTemporaryDir dir;
    folder = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (failed)
        return 1;
    print("jpeg", jpeg);
    print("png", png);
    return 0;
}
