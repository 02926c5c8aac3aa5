#include "platform/linux/XcbPixels.h"

#include "platform/linux/XcbDisplayLayout.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Sets the alpha byte while copying. The image is far larger than the caches and is not read
// again right away, so streaming stores skip reading the destination into the cache first;
// that makes the copy as fast as a plain memcpy.
void copyOpaqueRow(quint32* out, const quint32* in, int count) {
    int x = 0;
#if defined(__SSE2__)
    for (; x < count && (reinterpret_cast<quintptr>(out + x) & 15); ++x)
        out[x] = in[x] | 0xff000000u;
    const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
    for (; x + 4 <= count; x += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x)), alpha));
#endif
    for (; x < count; ++x)
        out[x] = in[x] | 0xff000000u;
}

// Streaming stores must be ordered before another thread reads the image.
void finishStreaming() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

} // namespace

bool XcbPixels::rootFormatSupported(xcb_connection_t* connection, const xcb_screen_t* screen) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || screen->root_depth < 24)
        return false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == screen->root_depth)
            return it.data->bits_per_pixel == 32;
    return false;
}

void XcbPixels::copyOpaqueRows(const uchar* pixels, int width, int first, int last, QImage& image) {
    const auto* source = reinterpret_cast<const quint32*>(pixels);
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int y = first; y < last; ++y)
        copyOpaqueRow(reinterpret_cast<quint32*>(bits + y * stride), source + qsizetype(y) * width, width);
    finishStreaming();
}

QImage XcbPixels::opaqueImage(const uchar* pixels, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    copyOpaqueRows(pixels, width, 0, height, image);
    return image;
}

QImage XcbPixels::getImage(xcb_connection_t* connection, xcb_drawable_t drawable, const QRect& rect) {
    if (rect.isEmpty())
        return {};
    auto reply = xcbReply(xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, int16_t(rect.x()), int16_t(rect.y()),
                      uint16_t(rect.width()), uint16_t(rect.height()), ~0u),
        nullptr));
    if (!reply)
        return {};
    const qsizetype bytes = qsizetype(rect.width()) * rect.height() * 4;
    if (xcb_get_image_data_length(reply.get()) < bytes)
        return {};
    const uchar* data = xcb_get_image_data(reply.get());
    if (reply->depth == 32) {
        QImage image(rect.width(), rect.height(), QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return {};
        for (int y = 0; y < rect.height(); ++y)
            std::memcpy(image.scanLine(y), data + qsizetype(y) * rect.width() * 4, size_t(rect.width()) * 4);
        return image;
    }
    if (reply->depth != 24)
        return {};
    return opaqueImage(data, rect.width(), rect.height());
}
