// A screenful of library tiles asking for their pictures at once: 200 screenshot PNGs of
// 1920x1080 decoded to 512 px on the grid's workers; thumbnails per second until the last
// arrives on the main thread. The files are copies of one capture, so after the first
// round they come from the page cache, as a library opened again would.
#include "BenchSmoke.h"
#include "library/CaptureLibraryCell.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrl>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

const int tileCount = benchSize(200, 20);
const QSize captureSize = benchSize(QSize(1920, 1080), QSize(480, 270));

struct Figures {
    double ms = 0;
    int decoded = 0;
};
Figures figures;
QTemporaryDir* folder = nullptr;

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

std::vector<RecentCaptureEntry> makeEntries() {
    std::vector<RecentCaptureEntry> entries;
    const QString first = folder->filePath(QStringLiteral("Brenza Screenshot 0.png"));
    if (!screen(captureSize).save(first, "PNG"))
        return entries;
    for (int i = 0; i < tileCount; ++i) {
        const QString path = folder->filePath(QStringLiteral("Brenza Screenshot %1.png").arg(i));
        if (i > 0 && !QFile::copy(first, path))
            return {};
        RecentCaptureEntry entry;
        entry.url = QUrl::fromLocalFile(path);
        entry.addedAt = QDateTime::currentDateTime().addSecs(-i);
        entry.byteSize = QFile(path).size();
        entries.push_back(entry);
    }
    return entries;
}

// Every tile asks at once, as the grid does for the rows it shows; done when the last
// picture is back on the main thread.
Figures oneScreenful(const std::vector<RecentCaptureEntry>& entries) {
    CaptureLibraryThumbnails thumbnails;
    Figures result;
    QObject::connect(&thumbnails, &CaptureLibraryThumbnails::loaded,
                     [&](const QUrl& url) { result.decoded += thumbnails.picture(url).isNull() ? 0 : 1; });
    QElapsedTimer clock;
    clock.start();
    for (const RecentCaptureEntry& entry : entries)
        thumbnails.load(entry);
    while (std::any_of(entries.begin(), entries.end(),
                       [&](const RecentCaptureEntry& entry) { return thumbnails.isLoading(entry.url); }))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    result.ms = clock.nsecsElapsed() / 1e6;
    return result;
}

void grid(benchmark::State& state) {
    const std::vector<RecentCaptureEntry> entries = makeEntries();
    if (entries.empty())
        return;
    for (auto _ : state) {
        std::vector<Figures> runs;
        for (int run = 0; run < benchSize(3, 1); ++run)
            runs.push_back(oneScreenful(entries));
        std::sort(runs.begin(), runs.end(), [](const Figures& a, const Figures& b) { return a.ms < b.ms; });
        figures = runs[runs.size() / 2];
    }
}

BENCHMARK(grid)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    folder = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (figures.decoded != tileCount) {
        std::fprintf(stderr, "bench library-grid-%d: %d of %d pictures decoded\n", tileCount, figures.decoded,
                     tileCount);
        return 1;
    }
    std::printf("bench library-grid-%d: %d pictures of %dx%d in %.1f ms, %.0f thumbnails/s (%d workers)\n",
                tileCount, tileCount, captureSize.width(), captureSize.height(), figures.ms,
                tileCount / (figures.ms / 1000), QThreadPool::globalInstance()->maxThreadCount());
    return 0;
}
