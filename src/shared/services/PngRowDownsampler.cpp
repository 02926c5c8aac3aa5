#include "shared/services/PngRowDownsampler.h"

#include <QIODevice>
#include <csetjmp>
#include <cstdint>
#include <png.h>
#include <vector>

namespace {

// Everything the decoding loop touches; set up before any libpng call may jump back.
struct Decoding {
    QIODevice* device = nullptr;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int targetWidth = 0;
    int targetHeight = 0;
    std::vector<png_byte>* row = nullptr;
    std::vector<std::uint64_t>* sums = nullptr;   // premultiplied r, g, b, a per target pixel
    std::vector<std::uint32_t>* counts = nullptr; // source pixels per target pixel
    std::vector<int>* columnTarget = nullptr;     // target column of each source column
    QImage* image = nullptr;
};

void readData(png_structp png, png_bytep data, png_size_t length) {
    auto* decoding = static_cast<Decoding*>(png_get_io_ptr(png));
    if (decoding->device->read(reinterpret_cast<char*>(data), static_cast<qint64>(length)) !=
        static_cast<qint64>(length))
        png_error(png, "truncated");
}

void flushRow(Decoding& d, int targetRow) {
    auto* out = reinterpret_cast<std::uint32_t*>(d.image->scanLine(targetRow));
    for (int x = 0; x < d.targetWidth; ++x) {
        const std::uint32_t n = std::max<std::uint32_t>((*d.counts)[x], 1);
        const std::uint64_t* s = &(*d.sums)[std::size_t(x) * 4];
        const auto channel = [n](std::uint64_t sum) { return static_cast<std::uint32_t>((sum + n / 2) / n); };
        out[x] = (channel(s[3]) << 24) | (channel(s[0]) << 16) | (channel(s[1]) << 8) | channel(s[2]);
    }
    std::fill(d.sums->begin(), d.sums->end(), 0);
    std::fill(d.counts->begin(), d.counts->end(), 0);
}

// Only plain data lives in this frame: libpng reports errors by jumping back here.
bool decodeRows(png_structp png, png_infop info, Decoding& d) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &d, readData);
    png_read_info(png, info);
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
        return false;
    d.width = png_get_image_width(png, info);
    d.height = png_get_image_height(png, info);
    if (d.width == 0 || d.height == 0)
        return false;
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(d.width) * 4)
        return false;
    d.row->resize(std::size_t(d.width) * 4);
    d.columnTarget->resize(d.width);
    for (png_uint_32 x = 0; x < d.width; ++x)
        (*d.columnTarget)[x] = static_cast<int>(std::uint64_t(x) * d.targetWidth / d.width);
    int currentTarget = 0;
    for (png_uint_32 y = 0; y < d.height; ++y) {
        png_read_row(png, d.row->data(), nullptr);
        const int target = static_cast<int>(std::uint64_t(y) * d.targetHeight / d.height);
        if (target != currentTarget) {
            flushRow(d, currentTarget);
            currentTarget = target;
        }
        const png_byte* pixel = d.row->data();
        for (png_uint_32 x = 0; x < d.width; ++x, pixel += 4) {
            const int tx = (*d.columnTarget)[x];
            std::uint64_t* s = &(*d.sums)[std::size_t(tx) * 4];
            const std::uint32_t alpha = pixel[3];
            s[0] += (pixel[0] * alpha + 127) / 255;
            s[1] += (pixel[1] * alpha + 127) / 255;
            s[2] += (pixel[2] * alpha + 127) / 255;
            s[3] += alpha;
            ++(*d.counts)[tx];
        }
    }
    flushRow(d, currentTarget);
    return true;
}

} // namespace

std::optional<QImage> PngRowDownsampler::decode(QIODevice& device, QSize targetSize) {
    if (targetSize.width() < 1 || targetSize.height() < 1)
        return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return std::nullopt;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return std::nullopt;
    }
    QImage image(targetSize, QImage::Format_ARGB32_Premultiplied);
    std::vector<png_byte> row;
    std::vector<std::uint64_t> sums(std::size_t(targetSize.width()) * 4, 0);
    std::vector<std::uint32_t> counts(std::size_t(targetSize.width()), 0);
    std::vector<int> columnTarget;
    Decoding decoding;
    decoding.device = &device;
    decoding.targetWidth = targetSize.width();
    decoding.targetHeight = targetSize.height();
    decoding.row = &row;
    decoding.sums = &sums;
    decoding.counts = &counts;
    decoding.columnTarget = &columnTarget;
    decoding.image = &image;
    const bool ok = !image.isNull() && decodeRows(png, info, decoding);
    png_destroy_read_struct(&png, &info, nullptr);
    // The target must not be larger than the source: every target pixel needs a source pixel.
    if (!ok || decoding.width < std::uint32_t(targetSize.width()) ||
        decoding.height < std::uint32_t(targetSize.height()))
        return std::nullopt;
    return image;
}
