#pragma once
#include <QImage>

// The pixel effects the renderer draws with, written for whole captures: every pass
// is separable or block-wise and split across cores.
namespace ImageFilters {

// Largest standard deviation honoured; beyond it a blur of any capture is flat, and
// the box widths would overflow.
inline constexpr double maximumSigma = 2048;

// Gaussian blur (three box passes) of a premultiplied ARGB32 image in place. Edge
// pixels repeat outward, so the result stays opaque up to the border.
void gaussianBlur(QImage& image, double sigma);
// The same on a one-channel Alpha8 image.
void gaussianBlurAlpha(QImage& alpha, double sigma);
// How far, in pixels along each axis, the blur of `sigma` reads around a pixel: a part of
// an image blurred with this margin of its surroundings equals that part of the whole blurred.
int gaussianBlurReach(double sigma);

// A deep copy made on all cores (large images spend most of a serial copy faulting in pages).
QImage copied(const QImage& image);
// The same of a part of the image (cut to it).
QImage copied(const QImage& image, const QRect& part);

// Square blocks of `blockSize` pixels, each the average of the pixels it covers. The
// block grid is anchored at the image's centre: a block edge runs through the middle
// column and the middle row.
QImage pixelated(const QImage& image, int blockSize);
// Only `area` (cut to the image) of that result, reading only the blocks it touches.
QImage pixelated(const QImage& image, int blockSize, const QRect& area);

} // namespace ImageFilters
