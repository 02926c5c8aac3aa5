// A 5000x3000 PNG and JPEG dropped on the editor and imported at 1000 pixels on the
// longer side, against ImageMagick's `convert -thumbnail 1000x1000` run as a process
// on the same file (the whole process timed), with the peak memory of each. Ours is the
// growth of the resident set's peak around the import, measured in a fresh child run of
// this program so that nothing the parent allocated before hides it; ImageMagick's is its
// process's peak as /usr/bin/time reports it.
#include "BenchSmoke.h"
#include "RenderBenchImages.h"
#include "editor/session/AnnotationImageImport.h"
#include "platform/ClipboardItem.h"
#include "platform/ClipboardTypes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr int maxPixel = 1000;
const char childFlag[] = "--import-child";

// A desktop with a photograph in a window: flat panels and text compress well, the
// noisy photograph does not, so both decoders meet real work.
QImage picture() {
    // Smoke mode keeps the picture larger than the import's size, so it is still scaled.
    const int scale = benchSize(5, 2);
    QImage image = desktopLikeImage(1000 * scale, 600 * scale);
    const QRect photo(520 * scale, 180 * scale, 400 * scale, 320 * scale);
    quint32 seed = 7;
    for (int y = photo.top(); y <= photo.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = photo.left(); x <= photo.right(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 27) - 16;
            const int r = std::clamp(90 + (x - photo.left()) / 12 + noise, 0, 255);
            const int g = std::clamp(140 + (y - photo.top()) / 14 + noise, 0, 255);
            const int b = std::clamp(70 + ((x + y) % 160) / 2 + noise, 0, 255);
            row[x] = qRgb(r, g, b);
        }
    }
    return image;
}

// What a drop of the file hands the import.
std::optional<AnnotationImage> importFile(const QString& path) {
    ClipboardItem item;
    item.setData(QUrl::fromLocalFile(path).toEncoded(), ClipboardTypes::fileURL);
    return AnnotationImageImport::payload(QList<ClipboardItem>{item}, maxPixel);
}

std::optional<qint64> statusKiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong();
    return std::nullopt;
}

// The child: resets the peak to the present resident set, imports, prints the growth in KiB.
int importChild(const char* path) {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return 2;
    clear.close();
    const auto before = statusKiB("VmRSS");
    const auto image = importFile(QString::fromLocal8Bit(path));
    const auto peak = statusKiB("VmHWM");
    if (!image || !before || !peak)
        return 1;
    std::printf("%lld\n", static_cast<long long>(*peak - *before));
    return 0;
}

std::optional<double> oursPeakMiB(const QString& path) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(childFlag), path});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return std::nullopt;
    return child.readAllStandardOutput().trimmed().toLongLong() / 1024.0;
}

struct Run {
    double ms;
    double peakMiB;
};

// ImageMagick's own binary: a wrapper earlier in PATH would add its start-up to every run.
QString convertProgram() {
    const QString system =
        QStandardPaths::findExecutable(QStringLiteral("convert"), {QStringLiteral("/usr/bin")});
    return system.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("convert")) : system;
}

std::optional<Run> convertRun(const QString& convert, const QString& in, const QString& out,
                              const QString& peakFile) {
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(QStringLiteral("/usr/bin/time"),
                  {QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"), peakFile, convert, in,
                   QStringLiteral("-thumbnail"), QStringLiteral("%1x%1").arg(maxPixel), out});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return std::nullopt;
    const double ms = timer.nsecsElapsed() / 1e6;
    QFile peak(peakFile);
    if (!peak.open(QIODevice::ReadOnly))
        return std::nullopt;
    return Run{ms, peak.readAll().trimmed().toLongLong() / 1024.0};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void import(benchmark::State& state) {
    const QString convert = convertProgram();
    const bool haveReference = !convert.isEmpty() && QFile::exists(QStringLiteral("/usr/bin/time"));
    QTemporaryDir dir;
    const QImage image = picture();
    for (auto _ : state) {
        for (const char* format : {"png", "jpeg"}) {
            const QString in = dir.filePath(QStringLiteral("picture.") + QString::fromLatin1(format));
            if (!image.convertToFormat(QImage::Format_RGB32)
                     .save(in, format, std::strcmp(format, "png") ? 90 : -1)) {
                state.SkipWithError("could not write the picture");
                return;
            }
            std::vector<double> ours;
            for (int run = 0; run < benchSize(5, 1); ++run) {
                QElapsedTimer timer;
                timer.start();
                const auto imported = importFile(in);
                ours.push_back(timer.nsecsElapsed() / 1e6);
                if (!imported || std::max(imported->pixelWidth, imported->pixelHeight) != maxPixel) {
                    state.SkipWithError("the import failed");
                    return;
                }
            }
            const auto oursPeak = oursPeakMiB(in);
            std::vector<double> references, referencePeaks;
            for (int run = 0; haveReference && run < benchSize(5, 1); ++run) {
                if (const auto r = convertRun(convert, in, dir.filePath(QStringLiteral("thumbnail.png")),
                                              dir.filePath(QStringLiteral("peak.txt")))) {
                    references.push_back(r->ms);
                    referencePeaks.push_back(r->peakMiB);
                }
            }
            const double oursMs = median(ours);
            if (!references.empty() && oursPeak) {
                const double referenceMs = median(references);
                std::printf(
                    "bench image-import-%s: ours %.1f ms, convert %.1f ms, speed-up %.1fx, peak %.1f vs %.1f "
                    "MiB\n",
                    format, oursMs, referenceMs, referenceMs / oursMs, *oursPeak, median(referencePeaks));
            } else {
                std::printf("bench image-import-%s: %.1f ms\n", format, oursMs);
            }
            std::fflush(stdout);
        }
    }
}

} // namespace

BENCHMARK(import)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], childFlag) == 0) {
        QCoreApplication app(argc, argv);
        return importChild(argv[2]);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
