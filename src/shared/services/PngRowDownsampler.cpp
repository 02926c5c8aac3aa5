#include "shared/services/PngRowDownsampler.h"

#include "shared/services/BoxRowAverager.h"
#include "shared/services/PngMemoryRows.h"

#include <QBuffer>
#include <QIODevice>
#include <csetjmp>
#include <cstdint>
#include <memory>
#include <png.h>
#include <vector>

namespace {

// Everything the decoding loop touches; set up before any libpng call may jump back.
struct Decoding {
    QIODevice* device = nullptr;
    QSize target;
    std::vector<png_byte>* row = nullptr;
    std::unique_ptr<BoxRowAverager>* averager = nullptr;
};

void readData(png_structp png, png_bytep data, png_size_t length) {
    auto* decoding = static_cast<Decoding*>(png_get_io_ptr(png));
    if (decoding->device->read(reinterpret_cast<char*>(data), static_cast<qint64>(length)) !=
        static_cast<qint64>(length))
        png_error(png, "truncated");
}

// Only plain data lives in this frame: libpng reports errors by jumping back here.
bool decodeRows(png_structp png, png_infop info, Decoding& d) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &d, readData);
    png_read_info(png, info);
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
        return false;
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width == 0 || height == 0)
        return false;
    // Every layout becomes 8-bit RGB, or RGBA when it has transparency.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    const int channels = png_get_channels(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(width) * channels)
        return false;
    *d.averager = std::make_unique<BoxRowAverager>(QSize(int(width), int(height)), d.target, channels);
    if (!(*d.averager)->isValid())
        return false;
    d.row->resize(std::size_t(width) * channels);
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, d.row->data(), nullptr);
        (*d.averager)->addRow(d.row->data());
    }
    return true;
}

} // namespace

std::optional<QImage> PngRowDownsampler::decode(QIODevice& device, QSize targetSize) {
    if (targetSize.isEmpty())
        return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return std::nullopt;
    // Only the pixels and their transparency are read. libpng allocates a text, profile or
    // Exif chunk at the size its length field claims (its size limit only warns), so a few
    // bytes could make it take gigabytes; such chunks are skipped unread instead. A negative
    // count means every chunk but the header, palette, transparency, data and end.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return std::nullopt;
    }
    std::vector<png_byte> row;
    std::unique_ptr<BoxRowAverager> averager;
    Decoding decoding;
    decoding.device = &device;
    decoding.target = targetSize;
    decoding.row = &row;
    decoding.averager = &averager;
    const bool ok = decodeRows(png, info, decoding);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok || !averager)
        return std::nullopt;
    QImage image = averager->result();
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> PngRowDownsampler::decode(const QByteArray& png, QSize targetSize) {
    if (targetSize.isEmpty())
        return std::nullopt;
    if (const auto layout = PngMemoryRows::layout(png)) {
        BoxRowAverager averager(QSize(int(layout->width), int(layout->height)), targetSize, layout->channels);
        if (!averager.isValid() ||
            !PngMemoryRows::read(png, [&averager](const std::uint8_t* row) { averager.addRow(row); }))
            return std::nullopt;
        return averager.result();
    }
    QBuffer buffer;
    buffer.setData(png);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decode(buffer, targetSize);
}
