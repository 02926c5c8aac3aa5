// Ctrl+V in the editor canvas and in the live canvas (drawing over the screen) of a
// 3840x2160 PNG that another program offers beside nine other formats (a bitmap and a JPEG
// of the same picture, text, HTML, RTF and four small private formats), on a private Xvfb:
// the longest stall of the main thread from the key to the inserted picture and its first
// paint (both canvases are on screen), and the whole span. "before" is the earlier paste of
// each canvas, which asked the owner and decoded on the main thread (the editor's for every
// format, the live canvas's for the types and then the picture), kept here as the
// comparison; "ours" is the paste now, which reads the offer, fetches the PNG alone and
// decodes it off the main thread, ahead of the first paint. Stalls are the median
// and the worst of the runs' longest gaps between turns of the main loop. The owner is a
// helper process of this program: xclip offers one target per process.
#include "BenchSmoke.h"
#include "BenchXServer.h"
#include "CanvasBenchSupport.h"
#include "GuiStallWatch.h"
#include "editor/canvas/CanvasDropPaste.h"
#include "editor/live/LiveAnnotationCanvasView.h"
#include "editor/session/AnnotationElementClipboard.h"
#include "editor/session/AnnotationImageImport.h"
#include "platform/Clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// Something like a screenshot: a gradient with light windows of text.
QImage screenshotLike(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(30, 60, 120));
    sky.setColorAt(1, QColor(200, 120, 60));
    painter.fillRect(image.rect(), sky);
    for (int i = 0; i < 4; ++i) {
        const QRect window(size.width() / 8 * (i + 1), size.height() / 10 * (i + 1), size.width() / 3,
                           size.height() / 3);
        painter.fillRect(window, QColor(245, 245, 245));
        painter.setPen(Qt::black);
        for (int line = 0; line < window.height() / 18 - 2; ++line)
            painter.drawText(window.left() + 10, window.top() + 30 + line * 18,
                             QStringLiteral("The quick brown fox jumps over the lazy dog %1").arg(line));
    }
    return image;
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The helper: owns the clipboard with the ten formats until killed.
int serve(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QImage picture = screenshotLike(QSize(3840, 2160));
    auto* mime = new QMimeData;
    mime->setData("image/png", encoded(picture, "PNG"));
    mime->setData("image/bmp", encoded(picture, "BMP"));
    mime->setData("image/jpeg", encoded(picture, "JPEG"));
    mime->setData("text/plain;charset=utf-8", "A picture of the desktop");
    mime->setData("text/html", "<img alt=\"A picture of the desktop\">");
    mime->setData("text/rtf", "{\\rtf1 A picture of the desktop}");
    for (const char* name : {"application/x-example-one", "application/x-example-two",
                             "application/x-example-three", "application/x-example-four"})
        mime->setData(name, QByteArray(2048, 'x'));
    std::printf("png %lld bytes\n", qint64(mime->data("image/png").size()));
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

// The earlier paste: every format asked for and the picture decoded, on the main thread.
bool earlierPaste(AnnotationEditorController& controller, const Clipboard& clipboard) {
    std::optional<QList<ClipboardItem>> items;
    const auto choice = AnnotationElementClipboard::shared().choice(clipboard.changeCount(), [&] {
        items = clipboard.items();
        return AnnotationImageImport::canImport(*items);
    });
    if (choice != AnnotationElementClipboard::Choice::systemImage)
        return false;
    const auto image = AnnotationImageImport::payload(
        *items, AnnotationImageImport::maxPixelForCanvas(controller.document().pixelSize()));
    if (!image)
        return false;
    controller.elementCommands().insertImage(*image, std::nullopt);
    return true;
}

// The live canvas's earlier paste: the owner asked for the types, then for the picture,
// which was decoded, on the main thread.
bool earlierLivePaste(LiveAnnotationCanvasView& canvas, const Clipboard& clipboard) {
    if (AnnotationElementClipboard::shared().choice(clipboard) !=
        AnnotationElementClipboard::Choice::systemImage)
        return false;
    const auto image = AnnotationImageImport::payload(
        clipboard, AnnotationImageImport::maxPixelForCanvas(QSizeF(canvas.size())));
    if (!image)
        return false;
    canvas.insertImage(*image, std::nullopt);
    return true;
}

struct Figures {
    double stallMs = 0;
    double busiestMs = 0;
    double spanMs = 0;
};

// One paste, from the key until the element count grows; its stalls until 50 ms later.
Figures pasteOnce(const std::function<qsizetype()>& count, const std::function<void()>& paste) {
    const qsizetype before = count();
    GuiStallWatch watch;
    QCoreApplication::processEvents();
    watch.start();
    paste();
    watch.mark();
    while (count() == before && watch.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    Figures figures{0, 0, watch.elapsed()};
    // The stall watch goes on over the repaint that follows.
    while (watch.elapsed() < figures.spanMs + 50)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    figures.stallMs = watch.stop();
    figures.busiestMs = watch.busiest();
    if (count() == before)
        std::fprintf(stderr, "bench_canvas_paste: nothing was pasted within 30 s\n");
    return figures;
}

// The runs of one canvas, earlier and ours in turns.
struct Runs {
    std::vector<double> stalls[2], busiest[2], spans[2];
    void add(bool earlier, const Figures& figures) {
        stalls[earlier].push_back(figures.stallMs);
        busiest[earlier].push_back(figures.busiestMs);
        spans[earlier].push_back(figures.spanMs);
    }
    void print(const char* name) const {
        const double stallBefore = medianOf(stalls[1]), stallAfter = medianOf(stalls[0]);
        std::printf("bench %s-stall: ours %.1f ms, before %.1f ms, speed-up %.2fx\n", name, stallAfter,
                    stallBefore, stallBefore / stallAfter);
        const double worstBefore = *std::max_element(stalls[1].begin(), stalls[1].end());
        const double worstAfter = *std::max_element(stalls[0].begin(), stalls[0].end());
        std::printf("bench %s-worst-stall: ours %.1f ms, before %.1f ms, speed-up %.2fx\n", name, worstAfter,
                    worstBefore, worstBefore / worstAfter);
        std::printf("bench %s-span: ours %.1f ms, before %.1f ms, speed-up %.2fx\n", name, medianOf(spans[0]),
                    medianOf(spans[1]), medianOf(spans[1]) / medianOf(spans[0]));
        printGuiStall(name, stalls[0], busiest[0]);
    }
};

void canvasPaste(benchmark::State& state) {
    const int runs = benchSize(int(state.range(0)), 1);
    for (auto _ : state) {
        QProcess owner;
        owner.start(QCoreApplication::applicationFilePath(), {"--serve"});
        Clipboard& clipboard = Platform::generalClipboard();
        const qint64 changeCount = clipboard.changeCount();
        QByteArray said;
        while (!said.contains("ready") && owner.waitForReadyRead(60000))
            said += owner.readAllStandardOutput();
        QElapsedTimer waiting;
        waiting.start();
        while (clipboard.changeCount() == changeCount && waiting.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        if (!said.contains("ready") || clipboard.changeCount() == changeCount) {
            state.SkipWithError("the helper did not take the clipboard");
            return;
        }
        Runs editor, live;
        BenchCanvas bench(AnnotationDocument(screenshotLike(QSize(1920, 1080)), 1.0), QSize(1280, 720));
        // The live canvas covers the full-HD screen, drawing on.
        LiveAnnotationCanvasView canvas(QRectF(0, 0, 1920, 1080), Platform::scheduler());
        canvas.setDrawingEnabled(true);
        canvas.setGeometry(0, 0, 1920, 1080);
        canvas.show();
        // The editor canvas on screen too, over the live canvas and redrawn on every change as
        // in the editor window: each paste's figures take in the first paint of the picture,
        // which decodes it unless the paste did already.
        bench.controller->onChange = [&bench] { bench.canvas->controllerDidChange(); };
        bench.canvas->show();
        QElapsedTimer settling;
        settling.start();
        while (settling.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        const auto editorCount = [&bench] { return bench.controller->document().elements.size(); };
        qsizetype liveChanges = 0;
        canvas.onDocumentChange = [&liveChanges] { ++liveChanges; };
        const auto liveCount = [&liveChanges] { return liveChanges; };
        for (int i = 0; i < runs; ++i)
            for (const bool earlier : {true, false}) {
                editor.add(earlier, pasteOnce(editorCount, [&] {
                               if (earlier) {
                                   if (!earlierPaste(*bench.controller, clipboard))
                                       std::fprintf(
                                           stderr,
                                           "bench_canvas_paste: the earlier paste inserted nothing\n");
                               } else {
                                   CanvasDropPaste::paste(*bench.controller, {}, clipboard);
                               }
                           }));
                live.add(earlier, pasteOnce(liveCount, [&] {
                             if (earlier) {
                                 if (!earlierLivePaste(canvas, clipboard))
                                     std::fprintf(
                                         stderr,
                                         "bench_canvas_paste: the earlier live paste inserted nothing\n");
                             } else {
                                 canvas.pasteClipboard(clipboard);
                             }
                         }));
            }
        owner.kill();
        owner.waitForFinished(5000);
        editor.print("canvas-paste-3840x2160");
        live.print("live-canvas-paste-3840x2160");
        state.counters["stall_ms"] = medianOf(editor.stalls[0]);
        state.counters["stall_before_ms"] = medianOf(editor.stalls[1]);
        state.counters["live_stall_ms"] = medianOf(live.stalls[0]);
        state.counters["live_stall_before_ms"] = medianOf(live.stalls[1]);
    }
}
BENCHMARK(canvasPaste)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--serve") == 0)
        return serve(argc, argv);
    const BenchXServer server("1920x1080x24");
    const QTemporaryDir home;
    isolateFolders(home.path());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    PlatformLoader::Options options;
    options.logChoices = false;
    const Platform::Installation installation(PlatformLoader::load(PlatformLoader::linuxSet, options));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
