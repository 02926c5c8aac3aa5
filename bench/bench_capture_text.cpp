// Capture-text of a 1280x720 region holding prose and a QR code, with a warm engine:
// live-text analysis and the QR pass to one merged text, against the tesseract and
// zbarimg commands run one after the other on the same PNG (each starts afresh per run).
// Both sides run with OpenMP held to one thread (OMP_THREAD_LIMIT=1, set by re-starting
// this program when unset, and inherited by the commands): on a shared, loaded machine
// Tesseract's spinning OpenMP threads make either side's time a measure of the load.
#include "BenchSmoke.h"
#include "capture/screenshot/ScreenshotTextRecognition.h"
#include "platform/linux/TesseractImageAnalyzerEngine.h"
#include "platform/linux/TesseractTextRecognitionEngine.h"

#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

const char* const payload = "https://example.org/brenza/capture-text?id=1280x720";

struct Figures {
    double oursMs = 0;
    double referenceMs = 0;
    double tesseractMs = 0;
    double zbarMs = 0;
    bool oursFoundCode = false;
    bool zbarFoundCode = false;
    int lines = 0;
} figures;

// A window's worth of prose beside a QR code, as a chosen region would hold it.
QImage region() {
    QImage image(1280, 720, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(252, 252, 250));
    QPainter painter(&image);
    QFont font(QStringLiteral("Nimbus Sans"));
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    const QString sentence =
        QStringLiteral("Line %1 of the release notes: the capture reads text and codes alike.");
    for (int line = 0; line < 22; ++line)
        painter.drawText(40, 50 + line * 30, sentence.arg(line + 1));
    const ZXing::BitMatrix matrix =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(4).encode(payload, 0, 0);
    const int scale = 5;
    const QPoint origin(1280 - 40 - matrix.width() * scale, 720 - 40 - matrix.height() * scale);
    painter.fillRect(QRect(origin, QSize(matrix.width() * scale, matrix.height() * scale)), Qt::white);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            if (matrix.get(x, y))
                painter.fillRect(origin.x() + x * scale, origin.y() + y * scale, scale, scale, Qt::black);
    return image;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double runProcess(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) {
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    process.waitForFinished(-1);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (output)
        *output = process.readAllStandardOutput();
    return ms;
}

void captureText(benchmark::State& state) {
    const QImage image = region();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("region.png"));
    image.save(path);
    auto engine =
        std::make_shared<TesseractImageAnalyzerEngine>(std::make_shared<TesseractTextRecognitionEngine>(),
                                                       [] { return QStringList{QStringLiteral("en-US")}; });
    // Starts the engine once, as the application keeps it.
    ScreenshotTextRecognition::capturePlainText(image, engine).waitForFinished();
    const QString tesseract = QStandardPaths::findExecutable(QStringLiteral("tesseract"));
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    for (auto _ : state) {
        std::vector<double> ours, reference, tesseractTimes, zbarTimes;
        for (int run = 0; run < benchSize(3, 1); ++run) {
            QElapsedTimer timer;
            timer.start();
            auto future = ScreenshotTextRecognition::capturePlainText(image, engine);
            const std::optional<QString> text = future.result();
            ours.push_back(timer.nsecsElapsed() / 1e6);
            const QStringList lines = text ? text->split(u'\n') : QStringList();
            figures.lines = int(lines.size());
            figures.oursFoundCode = !lines.isEmpty() && lines.last() == QLatin1String(payload);
            if (tesseract.isEmpty() || zbarimg.isEmpty())
                continue;
            const double t = runProcess(
                tesseract, {path, QStringLiteral("stdout"), QStringLiteral("-l"), QStringLiteral("eng")});
            QByteArray codes;
            const double z =
                runProcess(zbarimg, {QStringLiteral("-q"), QStringLiteral("--raw"), path}, &codes);
            figures.zbarFoundCode = codes.trimmed() == payload;
            tesseractTimes.push_back(t);
            zbarTimes.push_back(z);
            reference.push_back(t + z);
        }
        figures.oursMs = median(ours);
        if (!reference.empty()) {
            figures.referenceMs = median(reference);
            figures.tesseractMs = median(tesseractTimes);
            figures.zbarMs = median(zbarTimes);
        }
    }
}

BENCHMARK(captureText)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("OMP_THREAD_LIMIT")) {
        // The OpenMP runtime reads its limit when it loads, before main.
        setenv("OMP_THREAD_LIMIT", "1", 1);
        execv("/proc/self/exe", argv);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (figures.referenceMs > 0)
        std::printf("bench capture-text-1280x720: ours %.0f ms, tesseract+zbarimg %.0f ms, speed-up %.2fx\n",
                    figures.oursMs, figures.referenceMs, figures.referenceMs / figures.oursMs);
    else
        std::printf("bench capture-text-1280x720: %.0f ms\n", figures.oursMs);
    std::printf("bench capture-text-tesseract-cli-1280x720: %.0f ms\n", figures.tesseractMs);
    std::printf("bench capture-text-zbarimg-1280x720: %.0f ms\n", figures.zbarMs);
    std::printf("bench capture-text-1280x720-lines: %d lines\n", figures.lines);
    if (!figures.oursFoundCode)
        std::fprintf(stderr, "capture-text: the code's payload is not the last line\n");
    if (figures.referenceMs > 0 && !figures.zbarFoundCode)
        std::fprintf(stderr, "capture-text: zbarimg did not read the code\n");
    return 0;
}
