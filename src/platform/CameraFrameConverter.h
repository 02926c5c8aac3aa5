#pragma once
#include <QImage>
#include <QRect>
#include <memory>
#include <optional>

class QVideoFrame;

// Camera frames as images: a crop of a frame converted to RGB and scaled in one pass,
// and the mean brightness of a frame. Keeps its conversion state between frames, so one
// converter serves one stream of frames on one thread.
class CameraFrameConverter {
public:
    CameraFrameConverter();
    ~CameraFrameConverter();
    CameraFrameConverter(const CameraFrameConverter&) = delete;
    CameraFrameConverter& operator=(const CameraFrameConverter&) = delete;

    // `crop` (frame pixels, clipped to the frame) as an opaque premultiplied ARGB32 image
    // of `target` size, mirrored left to right when asked. A crop edge that would split
    // a chroma sample moves onto the sample. Null when the frame cannot be read, the
    // crop or the target is empty, or the frame's format has no conversion.
    QImage convert(const QVideoFrame& frame, const QRect& crop, QSize target, bool mirrored);

    // Mean luminance (0.299 R + 0.587 G + 0.114 B, from 0 to 1) of the whole frame as the
    // camera delivered it; none when the frame cannot be read.
    static std::optional<float> meanLuminance(const QVideoFrame& frame);
    // The same for an image; none for an empty image.
    static std::optional<float> meanLuminance(const QImage& image);

    // Background effects behind a person: `mask` (Grayscale8, the image's size) is 255
    // on the person. Blurred: the image blurred (edges extended, Gaussian of `sigma`
    // pixels) behind the person. Removed: clear behind the person, premultiplied.
    static QImage blurredBackground(const QImage& image, const QImage& mask, double sigma);
    static QImage removedBackground(const QImage& image, const QImage& mask);

private:
    struct State;
    std::unique_ptr<State> state_;
};
