#pragma once
#include <QImage>

// Separates a person in front of a camera from what is behind them.
class PersonSegmenter {
public:
    virtual ~PersonSegmenter() = default;
    // A mask of the image's size (Format_Grayscale8: 255 person, 0 background, soft in
    // between), or a null image when no person is found. `nowSeconds` is a monotonic time
    // that lets a segmenter reuse a recent answer instead of working on every frame.
    virtual QImage mask(const QImage& image, double nowSeconds) = 0;
};
