// PNG encoding of a 4K desktop-like capture: the project's encoder against Qt's
// default PNG writer, with both file sizes; the output is checked with pngcheck and
// decoded by ImageMagick to the same pixels.
#include "BenchSmoke.h"
#include "GuiBenchmarkMain.h"
#include "RenderBenchImages.h"
#include "platform/PngWriter.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

QByteArray qtPng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(image);
    return bytes;
}

template <typename F> double bestMs(F f, int runs = 5) {
    double best = 1e18;
    for (int i = 0; i < benchSize(runs, 1); ++i) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(f());
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

QString checks(const QByteArray& png, const QImage& image) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ours.png"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size())
        return QStringLiteral("write failed");
    file.close();
    QString verdict;
    if (!QStandardPaths::findExecutable(QStringLiteral("pngcheck")).isEmpty()) {
        QProcess check;
        check.start(QStringLiteral("pngcheck"), {path});
        check.waitForFinished(60000);
        verdict += check.exitCode() == 0 ? QStringLiteral("pngcheck ok") : QStringLiteral("pngcheck FAILED");
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty()) {
        QProcess decode;
        decode.start(QStringLiteral("convert"), {path, QStringLiteral("rgb:-")});
        decode.waitForFinished(120000);
        const QByteArray rgb = decode.readAllStandardOutput();
        const QImage expected = image.convertToFormat(QImage::Format_RGB888);
        bool same = rgb.size() == qsizetype(expected.width()) * expected.height() * 3;
        for (int y = 0; same && y < expected.height(); ++y)
            same = std::memcmp(rgb.constData() + qsizetype(y) * expected.width() * 3,
                               expected.constScanLine(y), size_t(expected.width()) * 3) == 0;
        verdict += same ? QStringLiteral(", imagemagick decodes identically")
                        : QStringLiteral(", imagemagick decode DIFFERS");
    }
    return verdict;
}

void compare(benchmark::State& state) {
    const QImage image = benchSmoke() ? desktopLikeImage(640, 360) : desktopLikeImage(3840, 2160);
    for (auto _ : state) {
        QByteArray ours, qt;
        const double oursTime = bestMs([&] { return ours = PngWriter::encode(image); });
        const double qtTime = bestMs([&] { return qt = qtPng(image); }, 3);
        std::printf("bench png-3840x2160: ours %.1f ms, qt-png-writer %.1f ms, speed-up %.1fx, size %lld vs "
                    "%lld bytes\n",
                    oursTime, qtTime, qtTime / oursTime, static_cast<long long>(ours.size()),
                    static_cast<long long>(qt.size()));
        std::printf("bench png-3840x2160-check: %s\n", qPrintable(checks(ours, image)));
        std::fflush(stdout);
    }
}

} // namespace

BENCHMARK(compare)->Iterations(1)->Unit(benchmark::kMillisecond);
BRENZA_GUI_BENCHMARK_MAIN()
