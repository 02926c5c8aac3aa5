// Text recognition of a 1920x1080 screenshot of rendered text with a warm engine,
// against the tesseract command on the same image (which starts its engine each run).
// Then a tall scrolling capture's page at growing heights, read in bands: the time of each
// height, per thousand rows (which should stay about level as the height grows), and the
// processor time over the wall time (the cores the bands kept busy).
#include "BenchSmoke.h"
#include "ScrollingPageImage.h"
#include "platform/linux/TesseractTextRecognitionEngine.h"

#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

struct Figures {
    double oursMs = 0;
    double referenceMs = 0;
    int lines = 0;
    int parts = 0;
    bool sameText = false;
} figures;

// A screen of prose in a UI-sized font, in two columns like a document window.
QImage screenshot() {
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 250, 250));
    QPainter painter(&image);
    QFont font(QStringLiteral("Nimbus Sans"));
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    const QString sentence =
        QStringLiteral("The quick brown fox jumps over the lazy dog while the capture utility "
                       "reads %1 lines of text.");
    for (int column = 0; column < 2; ++column)
        for (int line = 0; line < 36; ++line)
            painter.drawText(40 + column * 940, 50 + line * 28, sentence.arg(line + column * 36));
    return image;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QStringList lineTexts(const QList<TextObservation>& lines) {
    QStringList texts;
    for (const TextObservation& line : lines)
        texts.append(line.text);
    return texts;
}

void recognizeScreenshot(benchmark::State& state) {
    const QImage image = screenshot();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("screen.png"));
    image.save(path);
    TesseractTextRecognitionEngine engine;
    const QStringList languages{QStringLiteral("en-US")};
    engine.recognize(image, languages, true); // starts the engine once, as the app keeps it
    const QString tesseract = QStandardPaths::findExecutable(QStringLiteral("tesseract"));
    for (auto _ : state) {
        std::vector<double> ours, reference;
        for (int run = 0; run < benchSize(3, 1); ++run) {
            QElapsedTimer timer;
            timer.start();
            const auto lines = engine.recognize(image, languages, true);
            ours.push_back(timer.nsecsElapsed() / 1e6);
            figures.lines = lines ? static_cast<int>(lines->size()) : -1;
            if (tesseract.isEmpty())
                continue;
            QProcess process;
            timer.restart();
            process.start(tesseract,
                          {path, QStringLiteral("stdout"), QStringLiteral("-l"), QStringLiteral("eng")});
            process.waitForFinished(-1);
            reference.push_back(timer.nsecsElapsed() / 1e6);
        }
        // The parts' lines against one engine reading the page whole, outside the timing.
        const auto parted = engine.recognize(image, languages, true);
        figures.parts = engine.partsOfLatestCall();
        TesseractTextRecognitionEngine single(std::nullopt, 1);
        const auto whole = single.recognize(image, languages, true);
        figures.sameText = parted && whole && lineTexts(*parted) == lineTexts(*whole);
        figures.oursMs = median(ours);
        figures.referenceMs = reference.empty() ? 0 : median(reference);
    }
}

BENCHMARK(recognizeScreenshot)->Iterations(1)->Unit(benchmark::kMillisecond);

struct TallFigures {
    int height = 0;
    double ms = 0;
    double cpuMs = 0;
    int lines = 0;
    int bands = 0;
};
std::vector<TallFigures> tallFigures;

double processMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void recognizeTallPage(benchmark::State& state) {
    TesseractTextRecognitionEngine engine;
    const QStringList languages{QStringLiteral("en-US")};
    // Every worker's engine started once, as the app keeps them after its first tall read.
    engine.recognize(scrollingCapture(QSize(674, benchSize(21465, 3600))), languages, true);
    const std::vector<int> heights =
        benchSmoke() ? std::vector<int>{3600} : std::vector<int>{5000, 10000, 21465};
    for (auto _ : state) {
        for (const int height : heights) {
            const QImage page = scrollingCapture(QSize(674, height));
            QElapsedTimer timer;
            timer.start();
            const double cpu = processMs();
            const auto lines = engine.recognize(page, languages, true);
            TallFigures figures;
            figures.height = height;
            figures.ms = timer.nsecsElapsed() / 1e6;
            figures.cpuMs = processMs() - cpu;
            figures.lines = lines ? static_cast<int>(lines->size()) : -1;
            figures.bands = engine.partsOfLatestCall();
            tallFigures.push_back(figures);
        }
    }
}

BENCHMARK(recognizeTallPage)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (figures.referenceMs > 0)
        std::printf("bench ocr-1920x1080: ours %.0f ms, tesseract-cli %.0f ms, speed-up %.2fx\n",
                    figures.oursMs, figures.referenceMs, figures.referenceMs / figures.oursMs);
    else
        std::printf("bench ocr-1920x1080: %.0f ms\n", figures.oursMs);
    std::printf("bench ocr-1920x1080-lines: %d lines in %d parts, text %s one engine's\n", figures.lines,
                figures.parts, figures.sameText ? "equals" : "DIFFERS from");
    for (const TallFigures& tall : tallFigures)
        std::printf("bench ocr-scrolling-674x%d: %.0f ms (%.0f ms per 1000 rows), %d lines in %d bands, "
                    "%.1f cores busy\n",
                    tall.height, tall.ms, tall.ms * 1000 / tall.height, tall.lines, tall.bands,
                    tall.cpuMs / tall.ms);
    return 0;
}
