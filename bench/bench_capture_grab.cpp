// A full-screen grab written as PNG, against ImageMagick's import, maim and scrot
// writing the same screen of a private Xvfb, at 1920x1080 and 3840x2160; and the grab
// alone against the bare MIT-SHM request plus a copy.
#include "../tests/support/PrivateXServer.h"
#include "../tests/support/RootPicture.h"
#include "BenchSmoke.h"
#include "platform/CaptureDisplays.h"
#include "platform/PlatformServices.h"
#include "platform/PngWriter.h"
#include "platform/loader/PlatformLoader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <vector>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace {

// Something like a desktop: gradients, text, photo-like noise and flat areas.
QImage desktop(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(30, 60, 120));
    sky.setColorAt(1, QColor(200, 120, 60));
    painter.fillRect(image.rect(), sky);
    QRandomGenerator random(7);
    const int w = size.width(), h = size.height();
    for (int i = 0; i < 6; ++i) {
        const QRect window(random.bounded(w * 2 / 3), random.bounded(h * 2 / 3), w / 3, h / 3);
        painter.fillRect(window, QColor(245, 245, 245));
        painter.fillRect(window.adjusted(0, 0, 0, -window.height() + 24), QColor(220, 220, 225));
        painter.setPen(Qt::black);
        for (int line = 0; line < window.height() / 18 - 2; ++line)
            painter.drawText(window.left() + 10, window.top() + 44 + line * 18,
                             QStringLiteral("The quick brown fox jumps over the lazy dog %1").arg(line * i));
    }
    const QRect photo(w / 10, h / 2, w / 4, h / 3);
    for (int y = photo.top(); y < photo.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = photo.left(); x < photo.right(); ++x)
            row[x] = qRgb((x * 3 + int(random.bounded(40))) & 255, (y * 2 + int(random.bounded(40))) & 255,
                          int(random.bounded(256)) / 2 + 60);
    }
    return image;
}

template <typename F> double medianMs(int runs, F&& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The bare request: MIT-SHM GetImage of the root into a segment, then one copy out.
class RawShm {
public:
    explicit RawShm(const QSize& size) : size_(size), bytes_(size_t(size.width()) * size.height() * 4) {
        c_ = xcb_connect(nullptr, nullptr);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const int id = shmget(IPC_PRIVATE, bytes_, IPC_CREAT | 0600);
        address_ = shmat(id, nullptr, 0);
        seg_ = xcb_generate_id(c_);
        free(xcb_request_check(c_, xcb_shm_attach_checked(c_, seg_, uint32_t(id), 0)));
        shmctl(id, IPC_RMID, nullptr);
        copy_.resize(bytes_);
    }
    ~RawShm() {
        xcb_shm_detach(c_, seg_);
        shmdt(address_);
        xcb_disconnect(c_);
    }
    void grab() {
        free(xcb_shm_get_image_reply(c_,
                                     xcb_shm_get_image(c_, root_, 0, 0, uint16_t(size_.width()),
                                                       uint16_t(size_.height()), ~0u,
                                                       XCB_IMAGE_FORMAT_Z_PIXMAP, seg_, 0),
                                     nullptr));
        std::memcpy(copy_.data(), address_, bytes_);
        benchmark::DoNotOptimize(copy_.data());
    }

private:
    QSize size_;
    size_t bytes_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    void* address_ = nullptr;
    xcb_shm_seg_t seg_ = 0;
    std::vector<uchar> copy_;
};

// Medians of ours and the bare request, timed alternately so that drift in the machine's
// load falls on both alike.
std::pair<double, double> alternatingMedians(int runs, CaptureDisplays& displays, quint32 id,
                                             const QSize& size) {
    RawShm raw(size);
    std::vector<double> ours, theirs;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(displays.grab(id).constBits());
        ours.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        raw.grab();
        theirs.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    return {ours[ours.size() / 2], theirs[theirs.size() / 2]};
}

struct Line {
    QString name;
    double ours = 0;
    QString reference;
    double theirs = 0;
};
std::vector<Line> lines;
bool failed = false;

void measure(const QSize& size) {
    PrivateXServer server(std::to_string(size.width()) + "x" + std::to_string(size.height()) + "x24");
    if (server.display().isEmpty()) {
        std::fprintf(stderr, "bench_capture_grab: could not start Xvfb\n");
        failed = true;
        return;
    }
    qputenv("DISPLAY", server.display());
    {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        RootPicture::paint(c, xcb_setup_roots_iterator(xcb_get_setup(c)).data, desktop(size));
        xcb_disconnect(c);
    }
    // A fresh backend set per server: its displays connect to this DISPLAY.
    const std::shared_ptr<PlatformServices> services = PlatformLoader::load(PlatformLoader::linuxSet);
    CaptureDisplays& displays = services->captureDisplays();
    const auto screens = displays.screens();
    if (screens.isEmpty() || !screens.first().displayID) {
        std::fprintf(stderr, "bench_capture_grab: no display on %s (%s)\n", server.display().constData(),
                     qPrintable(displays.unavailableReason()));
        failed = true;
        return;
    }
    const quint32 id = *screens.first().displayID;
    QTemporaryDir folder;
    const QString ourFile = folder.filePath(QStringLiteral("ours.png"));
    const QString sizeName = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    const int runs = benchSize(size.width() > 2000 ? 5 : 9, 1);

    const auto [grabMs, rawMs] = alternatingMedians(runs * 5, displays, id, size);
    lines.push_back(
        {QStringLiteral("capture-grab-") + sizeName, grabMs, QStringLiteral("raw-shm-copy"), rawMs});

    // The parts of each run as well, to show where the time goes: the save includes the
    // fsync that makes the file durable.
    std::vector<double> grabParts, encodeParts, saveParts;
    const double oursMs = medianMs(runs, [&] {
        QElapsedTimer part;
        part.start();
        const QImage image = displays.grab(id);
        grabParts.push_back(double(part.nsecsElapsed()) / 1e6);
        part.restart();
        const QByteArray png = PngWriter::encode(image);
        encodeParts.push_back(double(part.nsecsElapsed()) / 1e6);
        part.restart();
        QSaveFile file(ourFile);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(png);
            file.commit();
        }
        saveParts.push_back(double(part.nsecsElapsed()) / 1e6);
    });
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("bench capture-png-%s-parts: grab %.1f ms, encode %.1f ms, save %.1f ms (medians)\n",
                qPrintable(sizeName), median(grabParts), median(encodeParts), median(saveParts));
    const QString theirFile = folder.filePath(QStringLiteral("theirs.png"));
    const std::vector<std::pair<QString, QStringList>> tools = {
        {QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), theirFile}},
        {QStringLiteral("maim"), {theirFile}},
        {QStringLiteral("scrot"), {QStringLiteral("-o"), theirFile}},
    };
    for (const auto& entry : tools) {
        const QString& tool = entry.first;
        const QStringList& arguments = entry.second;
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            std::printf("bench capture-png-%s: %s is not installed\n", qPrintable(sizeName),
                        qPrintable(tool));
            continue;
        }
        const double theirMs = medianMs(benchSize(std::max(3, runs / 2), 1), [&] {
            QProcess process;
            process.start(tool, arguments);
            process.waitForFinished(120000);
        });
        lines.push_back({QStringLiteral("capture-png-") + sizeName, oursMs, tool, theirMs});
    }
}

void grabAndWrite(benchmark::State& state) {
    const QList<QSize> sizes =
        benchSmoke() ? QList<QSize>{QSize(640, 480)} : QList<QSize>{QSize(1920, 1080), QSize(3840, 2160)};
    for (auto _ : state)
        for (const QSize& size : sizes)
            measure(size);
}
BENCHMARK(grabAndWrite)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const Line& line : lines)
        std::printf("bench %s: ours %.1f ms, %s %.1f ms, speed-up %.2fx\n", qPrintable(line.name), line.ours,
                    qPrintable(line.reference), line.theirs, line.theirs / line.ours);
    return failed ? 1 : 0;
}
