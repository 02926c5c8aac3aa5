#include "platform/linux/ScaledImage.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <cstdlib>
#include <limits>

namespace {

// libswscale's widest vector store, in bytes: rows start on multiples of it, and as much
// room follows the last row.
constexpr qsizetype vectorBytes = 64;

} // namespace

QImage ScaledImage::scale(SwsContext* context, const uint8_t* const source[], const int sourceStrides[],
                          int sourceHeight, QSize size, QImage::Format format) {
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (!context || size.isEmpty() || depth <= 0 || depth % 8 != 0)
        return {};
    const qsizetype rowBytes = qsizetype(size.width()) * (depth / 8);
    const qsizetype stride = (rowBytes + vectorBytes - 1) / vectorBytes * vectorBytes;
    if (stride > std::numeric_limits<int>::max())
        return {};
    // Freed by the image when its last copy goes.
    auto* buffer = static_cast<uchar*>(std::malloc(size_t(stride * size.height() + vectorBytes)));
    if (!buffer)
        return {};
    QImage image(
        buffer, size.width(), size.height(), stride, format, [](void* data) { std::free(data); }, buffer);
    if (image.isNull()) {
        std::free(buffer);
        return {};
    }
    uint8_t* planes[4] = {buffer, nullptr, nullptr, nullptr};
    const int strides[4] = {int(stride), 0, 0, 0};
    if (sws_scale(context, source, sourceStrides, 0, sourceHeight, planes, strides) <= 0)
        return {};
    return image;
}
