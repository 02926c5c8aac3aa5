#include "capture/scroll/ScrollPngWriter.h"

#include "capture/scroll/StitchRowSource.h"

#include <QIODevice>
#include <algorithm>
#include <csetjmp>
#include <png.h>
#include <vector>

namespace {

void writeData(png_structp png, png_bytep data, png_size_t length) {
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (device->write(reinterpret_cast<const char*>(data), qint64(length)) != qint64(length))
        png_error(png, "write failed");
}

void flushData(png_structp) {}

void warningHandler(png_structp, png_const_charp) {}

// Premultiplied RGBA to the straight alpha PNG stores.
void unpremultiply(const uchar* src, uchar* dst, int width) {
    for (int x = 0; x < width; ++x) {
        const uchar* p = src + 4 * x;
        uchar* q = dst + 4 * x;
        const unsigned a = p[3];
        if (a == 255 || a == 0) {
            q[0] = a ? p[0] : 0;
            q[1] = a ? p[1] : 0;
            q[2] = a ? p[2] : 0;
            q[3] = uchar(a);
        } else {
            for (int c = 0; c < 3; ++c)
                q[c] = uchar(std::min(255u, (p[c] * 255u + a / 2) / a));
            q[3] = uchar(a);
        }
    }
}

// Kept free of objects with destructors: libpng reports errors by longjmp.
bool encodeRows(png_structp png, png_infop info, StitchRowSource& source, uchar* scratch) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, png_uint_32(source.width()), png_uint_32(source.height()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB_gAMA_and_cHRM(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    for (int y = 0; y < source.height(); ++y) {
        unpremultiply(source.row(y), scratch, source.width());
        png_write_row(png, scratch);
    }
    png_write_end(png, info);
    return true;
}

} // namespace

bool ScrollPngWriter::write(StitchRowSource& source, QIODevice* device) {
    if (!device || !device->isWritable() || source.width() < 1 || source.height() < 1)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, warningHandler);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<uchar> scratch(size_t(source.rowBytes()));
    png_set_write_fn(png, device, writeData, flushData);
    const bool ok = encodeRows(png, info, source, scratch.data());
    png_destroy_write_struct(&png, &info);
    return ok;
}
