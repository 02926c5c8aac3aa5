// Random bytes as a PNG for card pictures: our own inflate and unfilter path
// (PngMemoryRows), the libpng path it falls back to, and the downsampler over both.
// The first byte picks the target size and whether the chunk CRCs are mended first, so
// that mutations reach the image data instead of stopping at a checksum; the rest is the
// file.
//
// Size cap: an input whose header claims more than maxPixels pixels is skipped. Such a
// picture is valid and is decoded row by row without holding it whole, but a few bytes of
// deflate can claim gigabytes of rows, and reading them all is time, not a fault.
// One megapixel: valid four-megapixel pictures took over the one-second limit an
// input has under the sanitizers.
#include "FuzzSupport.h"
#include "shared/services/PngMemoryRows.h"
#include "shared/services/PngRowDownsampler.h"

#include <QBuffer>
#include <QImage>
#include <zlib.h>

namespace {

constexpr quint64 maxPixels = quint64(1) << 20;

quint32 bigEndian(const char* at) {
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

void putBigEndian(char* at, quint32 value) {
    for (int i = 0; i < 4; ++i)
        at[i] = char(value >> (24 - 8 * i));
}

void mendChecksums(QByteArray& png) {
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const quint32 length = bigEndian(png.constData() + at);
        if (length > quint64(png.size() - at - 12))
            return;
        const auto* typeAndData = reinterpret_cast<const Bytef*>(png.constData() + at + 4);
        putBigEndian(png.data() + at + 8 + length,
                     quint32(crc32(crc32(0, nullptr, 0), typeAndData, length + 4)));
        at += 12 + length;
    }
}

bool claimsTooMuch(const QByteArray& png) {
    if (png.size() < 24 || png.mid(12, 4) != "IHDR")
        return false;
    return quint64(bigEndian(png.constData() + 16)) * bigEndian(png.constData() + 20) > maxPixels;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    QByteArray png = FuzzSupport::bytes(data + 1, size - 1);
    if (data[0] & 0x80)
        mendChecksums(png);
    if (claimsTooMuch(png))
        return 0;
    const int side = 1 + (data[0] & 0x3f) * 4;
    const QSize target(side, 1 + (side * 3) % 97);

    if (const auto layout = PngMemoryRows::layout(png)) {
        FUZZ_CHECK(layout->width > 0 && layout->height > 0);
        FUZZ_CHECK(layout->channels == 3 || layout->channels == 4);
        quint64 rows = 0;
        if (PngMemoryRows::read(png, [&rows](const std::uint8_t*) { ++rows; }))
            FUZZ_CHECK(rows == layout->height);
    }
    if (const auto image = PngRowDownsampler::decode(png, target))
        FUZZ_CHECK(!image->isNull() && image->width() <= target.width() &&
                   image->height() <= target.height());
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    if (const auto image = PngRowDownsampler::decode(buffer, target))
        FUZZ_CHECK(!image->isNull() && image->width() <= target.width() &&
                   image->height() <= target.height());
    return 0;
}
