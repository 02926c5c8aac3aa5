// A presentation snapshot of a 3840x2160 screen of a private Xvfb written as PNG: our window
// leaves the screen for the grab and comes back, the PNG is encoded off the main thread.
// Against ImageMagick's import writing a PNG of the same screen; also how long the main
// thread is held (hiding, the grab, showing again).
#include "../tests/support/PrivateXServer.h"
#include "../tests/support/RootPicture.h"
#include "BenchSmoke.h"
#include "platform/CaptureDisplays.h"
#include "platform/PlatformServices.h"
#include "platform/PngWriter.h"
#include "platform/WindowServer.h"
#include "platform/loader/PlatformLoader.h"
#include "presentation/PresentationSnapshot.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <QtConcurrent>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

// A desktop: a gradient with light windows of text on it.
QImage desktop(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(30, 60, 120));
    sky.setColorAt(1, QColor(200, 120, 60));
    painter.fillRect(image.rect(), sky);
    for (int i = 0; i < 4; ++i) {
        const QRect window(size.width() / 8 + i * size.width() / 6, size.height() / 8 + i * size.height() / 7,
                           size.width() / 3, size.height() / 3);
        painter.fillRect(window, QColor(245, 245, 245));
        painter.setPen(Qt::black);
        for (int line = 0; line < window.height() / 18 - 2; ++line)
            painter.drawText(window.left() + 10, window.top() + 30 + line * 18,
                             QStringLiteral("The quick brown fox jumps over the lazy dog %1").arg(line * i));
    }
    return image;
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

double msSince(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

QSize screenSize() {
    return benchSmoke() ? QSize(640, 480) : QSize(3840, 2160);
}

bool failed = false;
std::vector<QString> lines;

void snapshot(benchmark::State& state) {
    const std::shared_ptr<PlatformServices> services = PlatformLoader::load(PlatformLoader::linuxSet);
    CaptureDisplays& displays = services->captureDisplays();
    WindowServer& windowServer = services->windowServer();
    const auto screens = displays.screens();
    if (screens.isEmpty() || !screens.first().displayID) {
        std::fprintf(stderr, "bench_presentation_snapshot: no display (%s)\n",
                     qPrintable(displays.unavailableReason()));
        failed = true;
        state.SkipWithError("no display");
        return;
    }
    const quint32 id = *screens.first().displayID;
    // A window of ours that the snapshot leaves out, as the toolbar.
    QWidget bar;
    bar.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    bar.setGeometry(screenSize().width() / 2 - 300, 20, 600, 48);
    bar.show();
    QCoreApplication::processEvents();
    const qint32 ourPID = qint32(::getpid());

    QTemporaryDir folder;
    const QString ourFile = folder.filePath(QStringLiteral("ours.png"));
    const int runs = benchSize(7, 1);
    std::vector<double> totals, stalls;
    for (auto _ : state) {
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer clock;
            clock.start();
            const QImage image = PresentationSnapshot::captureDisplay(id, {}, ourPID, displays, windowServer);
            stalls.push_back(msSince(clock));
            QFuture<bool> written = QtConcurrent::run([image, ourFile] {
                QSaveFile file(ourFile);
                return file.open(QIODevice::WriteOnly) && file.write(PngWriter::encode(image)) > 0 &&
                       file.commit();
            });
            written.waitForFinished();
            totals.push_back(msSince(clock));
            if (image.isNull() || !written.result() || !bar.isVisible())
                failed = true;
        }
    }
    const QString name = QStringLiteral("presentation-snapshot-%1").arg(benchSmoke() ? "smoke" : "4k");
    const QString theirFile = folder.filePath(QStringLiteral("theirs.png"));
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty()) {
        lines.push_back(QStringLiteral("bench %1: import is not installed").arg(name));
    } else {
        std::vector<double> theirs;
        for (int i = 0; i < benchSize(3, 1); ++i) {
            QElapsedTimer clock;
            clock.start();
            QProcess process;
            process.start(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"), theirFile});
            process.waitForFinished(120000);
            theirs.push_back(msSince(clock));
        }
        lines.push_back(QStringLiteral("bench %1: ours %2 ms, import %3 ms, speed-up %4x")
                            .arg(name)
                            .arg(median(totals), 0, 'f', 1)
                            .arg(median(theirs), 0, 'f', 1)
                            .arg(median(theirs) / median(totals), 0, 'f', 2));
    }
    lines.push_back(
        QStringLiteral("bench %1-main-thread-stall: %2 ms").arg(name).arg(median(stalls), 0, 'f', 1));
}
BENCHMARK(snapshot)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const QSize size = screenSize();
    PrivateXServer server(QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()).toStdString());
    if (!server.isRunning()) {
        std::fprintf(stderr, "bench_presentation_snapshot: could not start Xvfb\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    RootPicture::paint(desktop(size));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const QString& line : lines)
        std::printf("%s\n", qPrintable(line));
    return failed ? 1 : 0;
}
