#include "platform/linux/XcbPixels.h"

#include "platform/linux/XcbDisplayLayout.h"

#include <cstring>

bool XcbPixels::rootFormatSupported(xcb_connection_t* connection, const xcb_screen_t* screen) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || screen->root_depth < 24)
        return false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == screen->root_depth)
            return it.data->bits_per_pixel == 32;
    return false;
}

QImage XcbPixels::opaqueImage(const uchar* pixels, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    const auto* source = reinterpret_cast<const quint32*>(pixels);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        const quint32* in = source + qsizetype(y) * width;
        for (int x = 0; x < width; ++x)
            row[x] = in[x] | 0xff000000u;
    }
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
