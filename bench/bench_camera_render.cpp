// The camera bubble's frame path: a 1080p camera frame (YUYV and NV12) to a 440x440 bubble
// image, ours (the crop scaled in one libswscale pass, then converted and mirrored in one
// pass of our own) against Qt's default path
// (QVideoFrame::toImage(), crop, smooth scaled()); then the background blur on top, the
// GrabCut person mask alone and the brightness reading of a held frame.
#include "BenchSmoke.h"
#include "platform/CameraFrameConverter.h"
#include "platform/fake/FakeCameraSource.h"
#include "platform/linux/GrabCutPersonSegmenter.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QVideoFrame>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const QSize frameSize(1920, 1080);
const QRect squareCrop(420, 0, 1080, 1080);
const QSize bubble(440, 440);
const int rounds = benchSize(40, 2);

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename Work> double timeMs(Work work) {
    return timeMs([] {}, work);
}

// `prepare` runs before each timed round, outside the time.
template <typename Prepare, typename Work> double timeMs(Prepare prepare, Work work) {
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

struct Comparison {
    double oursMs = 0;
    double qtMs = 0;
};
Comparison yuyv, nv12;
double blurMs = 0, grabCutMs = 0, luminanceMs = 0;

// A person in front of a striped wall, for the segmenter and the blur.
QImage sitter(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const int stripe = size.width() / 20;
    for (int x = 0; x < size.width(); x += stripe)
        painter.fillRect(x, 0, stripe, size.height(),
                         (x / stripe) % 2 ? QColor(20, 160, 40) : QColor(40, 60, 200));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 40, 30));
    painter.drawRoundedRect(
        QRectF(size.width() * 0.22, size.height() * 0.56, size.width() * 0.56, size.height() * 0.5), 40, 40);
    painter.setBrush(QColor(230, 180, 150));
    painter.drawEllipse(
        QRectF(size.width() * 0.35, size.height() * 0.2, size.width() * 0.3, size.height() * 0.35));
    return image;
}

Comparison compare(QVideoFrameFormat::PixelFormat format) {
    const QVideoFrame frame =
        FakeCameraSource::frame(format, frameSize, QColor(200, 120, 90), QColor(40, 80, 160));
    CameraFrameConverter converter;
    Comparison result;
    result.oursMs =
        timeMs([&] { benchmark::DoNotOptimize(converter.convert(frame, squareCrop, bubble, true)); });
    result.qtMs = timeMs([&] {
        const QImage image =
            frame.toImage().copy(squareCrop).scaled(bubble, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(image.mirrored(true, false));
    });
    return result;
}

void cameraRender(benchmark::State& state) {
    for (auto _ : state) {
        yuyv = compare(QVideoFrameFormat::Format_YUYV);
        nv12 = compare(QVideoFrameFormat::Format_NV12);

        const QVideoFrame frame = FakeCameraSource::frameFromImage(sitter(frameSize));
        CameraFrameConverter converter;
        const QRectF face(0.35 * 160, 0.2 * 160, 0.3 * 160, 0.35 * 160);
        GrabCutPersonSegmenter segmenter([face](const QImage&) { return std::optional<QRectF>(face); });
        const QImage person = converter.convert(frame, squareCrop, bubble, true);
        // A frame with blur between segmentations: conversion, the mask reused, the blur.
        double clock = 0;
        segmenter.mask(person, clock);
        blurMs = timeMs([&] {
            const QImage image = converter.convert(frame, squareCrop, bubble, true);
            const QImage mask = segmenter.mask(image, clock);
            benchmark::DoNotOptimize(
                CameraFrameConverter::blurredBackground(image, mask, bubble.width() / 24.0));
        });
        // A segmentation of its own every time.
        grabCutMs = timeMs([&] {
            clock += 1;
            benchmark::DoNotOptimize(segmenter.mask(person, clock));
        });
        const QVideoFrame dark =
            FakeCameraSource::frame(QVideoFrameFormat::Format_YUYV, frameSize, QColor(8, 8, 8));
        luminanceMs = timeMs([&] { benchmark::DoNotOptimize(CameraFrameConverter::meanLuminance(dark)); });
    }
}

BENCHMARK(cameraRender)->Iterations(1)->Unit(benchmark::kMillisecond);

void print(const char* name, const Comparison& figures) {
    std::printf("bench %s: ours %.2f ms, qt-toimage-scaled %.2f ms, speed-up %.2fx\n", name, figures.oursMs,
                figures.qtMs, figures.qtMs / figures.oursMs);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print("camera-render-yuyv-1080p-to-440", yuyv);
    print("camera-render-nv12-1080p-to-440", nv12);
    std::printf("bench camera-render-blur-440: %.2f ms\n", blurMs);
    std::printf("bench camera-render-grabcut-440: %.2f ms\n", grabCutMs);
    std::printf("bench camera-render-luminance-1080p: %.3f ms\n", luminanceMs);
    return 0;
}
