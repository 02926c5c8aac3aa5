#include "annotation/render/PngEncoder.h"
#include "annotation/render/ParallelRanges.h"
#include <QtEndian>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <zlib.h>

namespace PngEncoder {
namespace {

void appendChunk(QByteArray& out, const char type[4], const QByteArray& data) {
    uchar length[4];
    qToBigEndian<quint32>(quint32(data.size()), length);
    out.append(reinterpret_cast<const char*>(length), 4);
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.constData() + start), uInt(4 + data.size()));
    uchar crcBytes[4];
    qToBigEndian<quint32>(quint32(crc), crcBytes);
    out.append(reinterpret_cast<const char*>(crcBytes), 4);
}

bool isOpaque(const QImage& image) {
    if (!image.hasAlphaChannel())
        return true;
    std::atomic<bool> opaque{true};
    parallelRanges(image.height(), 64, [&](int begin, int end) {
        for (int y = begin; y < end && opaque.load(std::memory_order_relaxed); ++y) {
            const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
            quint32 all = 0xff000000u;
            for (int x = 0; x < image.width(); ++x)
                all &= row[x];
            if ((all & 0xff000000u) != 0xff000000u)
                opaque = false;
        }
    });
    return opaque;
}

// The row's pixels as PNG samples: RGB or straight-alpha RGBA.
void unpackRow(const QImage& image, int y, bool rgba, uchar* out) {
    const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
    const int w = image.width();
    if (!rgba) {
        for (int x = 0; x < w; ++x) {
            const quint32 p = row[x];
            out[3 * x] = uchar(p >> 16);
            out[3 * x + 1] = uchar(p >> 8);
            out[3 * x + 2] = uchar(p);
        }
        return;
    }
    for (int x = 0; x < w; ++x) {
        const quint32 p = row[x];
        const uint a = p >> 24;
        uint r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        if (a != 255 && a != 0) {
            r = std::min(255u, (r * 255 + a / 2) / a);
            g = std::min(255u, (g * 255 + a / 2) / a);
            b = std::min(255u, (b * 255 + a / 2) / a);
        } else if (a == 0) {
            r = g = b = 0;
        }
        out[4 * x] = uchar(r);
        out[4 * x + 1] = uchar(g);
        out[4 * x + 2] = uchar(b);
        out[4 * x + 3] = uchar(a);
    }
}

inline uchar paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uchar(pa <= pb && pa <= pc ? a : (pb <= pc ? b : c));
}

inline uint64_t cost(const uchar* data, qsizetype n) {
    uint64_t sum = 0;
    for (qsizetype i = 0; i < n; ++i)
        sum += uint64_t(std::abs(int(int8_t(data[i]))));
    return sum;
}

// Filters one row (`cur`, with `prev` the unfiltered row above or zeros) into `out`:
// the filter type byte, then the filtered samples. Like libpng's heuristic, the
// filter whose output has the smallest sum of absolute signed values wins.
void filterRow(const uchar* cur, const uchar* prev, qsizetype n, int bpp, uchar* out, uchar* scratch) {
    uchar* sub = scratch;
    uchar* up = scratch + n;
    uchar* pae = scratch + 2 * n;
    for (qsizetype i = 0; i < n; ++i) {
        const int left = i >= bpp ? cur[i - bpp] : 0;
        const int above = prev[i];
        const int corner = i >= bpp ? prev[i - bpp] : 0;
        sub[i] = uchar(cur[i] - left);
        up[i] = uchar(cur[i] - above);
        pae[i] = uchar(cur[i] - paeth(left, above, corner));
    }
    const uint64_t costs[4] = {cost(cur, n), cost(sub, n), cost(up, n), cost(pae, n)};
    int best = 0;
    for (int f = 1; f < 4; ++f)
        if (costs[f] < costs[best])
            best = f;
    const uchar* chosen[4] = {cur, sub, up, pae};
    static constexpr uchar types[4] = {0, 1, 2, 4};
    out[0] = types[best];
    std::memcpy(out + 1, chosen[best], size_t(n));
}

struct Band {
    int firstRow = 0;
    int endRow = 0;
    QByteArray deflated;
    uLong adler = 1;
    bool ok = false;
};

} // namespace

QByteArray encode(const QImage& source) {
    if (source.isNull() || source.width() < 1 || source.height() < 1)
        return {};
    QImage image = source;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
        image.format() != QImage::Format_ARGB32_Premultiplied)
        image = source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const bool rgba = !isOpaque(image);
    const int bpp = rgba ? 4 : 3;
    const int w = image.width();
    const int h = image.height();
    const qsizetype rowBytes = qsizetype(w) * bpp;
    const qsizetype filteredStride = rowBytes + 1;

    // The filtered rows of the whole image, so that each band can take the tail of
    // the one before as its dictionary.
    QByteArray filtered(filteredStride * h, Qt::Uninitialized);
    if (filtered.size() != filteredStride * h)
        return {};
    uchar* filteredBits = reinterpret_cast<uchar*>(filtered.data());
    parallelRanges(h, 32, [&](int begin, int end) {
        std::vector<uchar> prev(size_t(rowBytes), 0);
        std::vector<uchar> cur(static_cast<size_t>(rowBytes));
        std::vector<uchar> scratch(size_t(rowBytes) * 3);
        if (begin > 0)
            unpackRow(image, begin - 1, rgba, prev.data());
        for (int y = begin; y < end; ++y) {
            unpackRow(image, y, rgba, cur.data());
            filterRow(cur.data(), prev.data(), rowBytes, bpp, filteredBits + y * filteredStride,
                      scratch.data());
            std::swap(prev, cur);
        }
    });

    // Bands of about 512 KiB of samples, at least one per core.
    const int threads = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    const int rowsPerBand =
        std::max(1, std::min(int((512 << 10) / filteredStride) + 1, (h + threads - 1) / threads));
    std::vector<Band> bands;
    for (int y = 0; y < h; y += rowsPerBand)
        bands.push_back(Band{y, std::min(h, y + rowsPerBand), {}, 1, false});

    parallelRanges(int(bands.size()), 1, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            Band& band = bands[size_t(i)];
            const Bytef* start = filteredBits + band.firstRow * filteredStride;
            const qsizetype length = qsizetype(band.endRow - band.firstRow) * filteredStride;
            band.adler = adler32(1, start, uInt(length));
            z_stream stream{};
            if (deflateInit2(&stream, compressionLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
                continue;
            if (band.firstRow > 0) {
                const qsizetype dictLength = std::min<qsizetype>(32768, band.firstRow * filteredStride);
                deflateSetDictionary(&stream, start - dictLength, uInt(dictLength));
            }
            band.deflated.resize(qsizetype(deflateBound(&stream, uLong(length))) + 16);
            stream.next_in = const_cast<Bytef*>(start);
            stream.avail_in = uInt(length);
            stream.next_out = reinterpret_cast<Bytef*>(band.deflated.data());
            stream.avail_out = uInt(band.deflated.size());
            const bool last = i + 1 == int(bands.size());
            const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
            band.ok = last ? result == Z_STREAM_END : (result == Z_OK && stream.avail_in == 0);
            band.deflated.resize(qsizetype(stream.total_out));
            deflateEnd(&stream);
        }
    });

    QByteArray zlibStream;
    qsizetype total = 6;
    for (const Band& band : bands) {
        if (!band.ok)
            return {};
        total += band.deflated.size();
    }
    zlibStream.reserve(total);
    zlibStream.append(char(0x78));
    zlibStream.append(char(0x9c)); // deflate, 32K window, default level class, check bits
    uLong adler = 1;
    for (const Band& band : bands) {
        zlibStream.append(band.deflated);
        adler = adler32_combine(adler, band.adler,
                                z_off_t(qsizetype(band.endRow - band.firstRow) * filteredStride));
    }
    uchar check[4];
    qToBigEndian<quint32>(quint32(adler), check);
    zlibStream.append(reinterpret_cast<const char*>(check), 4);

    QByteArray out;
    out.reserve(zlibStream.size() + 64);
    out.append("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, 0);
    qToBigEndian<quint32>(quint32(w), header.data());
    qToBigEndian<quint32>(quint32(h), header.data() + 4);
    header[8] = 8;
    header[9] = char(rgba ? 6 : 2);
    appendChunk(out, "IHDR", header);
    appendChunk(out, "IDAT", zlibStream);
    appendChunk(out, "IEND", {});
    return out;
}

} // namespace PngEncoder
