#include "platform/PngWriter.h"

#include "platform/ParallelRanges.h"

#include <QBuffer>
#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <zlib.h>

namespace {

// The filters are plain loops that the compiler vectorises; where the processor has AVX2,
// a copy built for it is chosen when the program loads.
#if defined(__x86_64__) && defined(__linux__) && (defined(__clang__) || defined(__GNUC__))
#define FILTER_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define FILTER_CLONES
#endif

// Samples per band, and the least a band takes when an image is split among the cores.
constexpr qsizetype bandBytes = 1 << 20;
constexpr qsizetype smallestBandBytes = 32 << 10;
// deflate's window: each band takes this much of what came before as its dictionary.
constexpr qsizetype window = 32768;

// The 32-bit layouts read without conversion.
struct Layout {
    bool bytes = false; // R, G, B, A in memory order, else one native 0xAARRGGBB word
    bool alpha = false;
    bool premultiplied = false;
};

std::optional<Layout> layoutOf(QImage::Format format) {
    switch (format) {
    case QImage::Format_RGB32:
        return Layout{false, false, false};
    case QImage::Format_ARGB32:
        return Layout{false, true, false};
    case QImage::Format_ARGB32_Premultiplied:
        return Layout{false, true, true};
    case QImage::Format_RGBX8888:
        return Layout{true, false, false};
    case QImage::Format_RGBA8888:
        return Layout{true, true, false};
    case QImage::Format_RGBA8888_Premultiplied:
        return Layout{true, true, true};
    default:
        return std::nullopt;
    }
}

QImage::Format convertibleFormat(const QImage& image) {
    return image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

// One row as PNG samples: RGB, or RGBA with straight alpha. Instantiated per layout so
// that the per-pixel loop carries no branches on it.
template <bool Bytes, bool Alpha, bool Premultiplied, bool Rgba>
void unpackRowAs(const uchar* src, int width, uchar* out) {
    constexpr int bpp = Rgba ? 4 : 3;
    for (int x = 0; x < width; ++x, src += 4, out += bpp) {
        uint r, g, b, a;
        if constexpr (Bytes) {
            r = src[0], g = src[1], b = src[2], a = Alpha ? src[3] : 255;
        } else {
            quint32 p;
            std::memcpy(&p, src, 4);
            r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff, a = Alpha ? p >> 24 : 255;
        }
        if constexpr (Premultiplied) {
            if (a == 0) {
                r = g = b = 0;
            } else if (a != 255) {
                r = std::min(255u, (r * 255 + a / 2) / a);
                g = std::min(255u, (g * 255 + a / 2) / a);
                b = std::min(255u, (b * 255 + a / 2) / a);
            }
        }
        out[0] = uchar(r);
        out[1] = uchar(g);
        out[2] = uchar(b);
        if constexpr (Rgba)
            out[3] = uchar(a);
    }
}

using Unpack = void (*)(const uchar* src, int width, uchar* out);

template <bool Bytes, bool Alpha, bool Premultiplied> Unpack unpackerFor(bool rgba) {
    return rgba ? unpackRowAs<Bytes, Alpha, Premultiplied, true>
                : unpackRowAs<Bytes, Alpha, Premultiplied, false>;
}

Unpack unpackerFor(Layout layout, bool rgba) {
    if (layout.bytes)
        return !layout.alpha          ? unpackerFor<true, false, false>(rgba)
               : layout.premultiplied ? unpackerFor<true, true, true>(rgba)
                                      : unpackerFor<true, true, false>(rgba);
    return !layout.alpha          ? unpackerFor<false, false, false>(rgba)
           : layout.premultiplied ? unpackerFor<false, true, true>(rgba)
                                  : unpackerFor<false, true, false>(rgba);
}

bool isOpaque(const QImage& image, Layout layout) {
    if (!layout.alpha)
        return true;
    std::atomic<bool> opaque{true};
    const int width = image.width();
    parallelRanges(image.height(), 64, [&](int begin, int end) {
        for (int y = begin; y < end && opaque.load(std::memory_order_relaxed); ++y) {
            const uchar* row = image.constScanLine(y);
            if (layout.bytes) {
                for (int x = 0; x < width; ++x)
                    if (row[4 * x + 3] != 255) {
                        opaque = false;
                        break;
                    }
            } else {
                const auto* words = reinterpret_cast<const quint32*>(row);
                quint32 all = 0xff000000u;
                for (int x = 0; x < width; ++x)
                    all &= words[x];
                if ((all & 0xff000000u) != 0xff000000u)
                    opaque = false;
            }
        }
    });
    return opaque;
}

// Paeth's prediction of a sample from its left (a), upper (b) and upper-left (c)
// neighbours: whichever lies nearest to a + b - c, ties going to a, then b.
[[gnu::always_inline]] inline int paethPredictor(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

[[gnu::always_inline]] inline uint32_t magnitude(uchar filtered) {
    return uint32_t(std::abs(int(int8_t(filtered))));
}

// Sums of the absolute signed values of a range of the row under each filter, in one pass
// without stores so that the compiler keeps it in vector registers.
struct Costs {
    uint64_t none = 0, sub = 0, up = 0, paeth = 0;
};

[[gnu::always_inline]] inline Costs costsOf(const uchar* cur, const uchar* prev, qsizetype n, int bpp) {
    Costs costs;
    const qsizetype head = std::min<qsizetype>(bpp, n);
    for (qsizetype i = 0; i < head; ++i) {
        costs.none += magnitude(cur[i]);
        costs.sub += magnitude(cur[i]);
        costs.up += magnitude(uchar(cur[i] - prev[i]));
        costs.paeth += magnitude(uchar(cur[i] - prev[i]));
    }
    // Runs of at most 2^16 samples so that 32-bit sums cannot overflow.
    for (qsizetype run = head; run < n; run += 65536) {
        const qsizetype end = std::min(n, run + 65536);
        uint32_t none = 0, sub = 0, up = 0, pae = 0;
        for (qsizetype i = run; i < end; ++i) {
            const int x = cur[i], a = cur[i - bpp], b = prev[i], c = prev[i - bpp];
            none += magnitude(uchar(x));
            sub += magnitude(uchar(x - a));
            up += magnitude(uchar(x - b));
            pae += magnitude(uchar(x - paethPredictor(a, b, c)));
        }
        costs.none += none;
        costs.sub += sub;
        costs.up += up;
        costs.paeth += pae;
    }
    return costs;
}

// Filters one row (`cur`, with `prev` the unfiltered row above or zeros) into `out`:
// the filter type byte, then the filtered samples. Like libpng's heuristic, the
// filter whose output has the smallest sum of absolute signed values wins.
FILTER_CLONES void filterRow(const uchar* cur, const uchar* prev, qsizetype n, int bpp, uchar* out) {
    const Costs c = costsOf(cur, prev, n, bpp);
    const uint64_t costs[4] = {c.none, c.sub, c.up, c.paeth};
    int best = 0;
    for (int f = 1; f < 4; ++f)
        if (costs[f] < costs[best])
            best = f;
    static constexpr uchar types[4] = {0, 1, 2, 4};
    out[0] = types[best];
    ++out;
    const qsizetype head = std::min<qsizetype>(bpp, n);
    switch (best) {
    case 0:
        std::memcpy(out, cur, size_t(n));
        break;
    case 1:
        std::memcpy(out, cur, size_t(head));
        for (qsizetype i = head; i < n; ++i)
            out[i] = uchar(cur[i] - cur[i - bpp]);
        break;
    case 2:
        for (qsizetype i = 0; i < n; ++i)
            out[i] = uchar(cur[i] - prev[i]);
        break;
    default:
        for (qsizetype i = 0; i < head; ++i)
            out[i] = uchar(cur[i] - prev[i]);
        for (qsizetype i = head; i < n; ++i)
            out[i] = uchar(cur[i] - paethPredictor(cur[i - bpp], prev[i], prev[i - bpp]));
        break;
    }
}

struct Band {
    int firstRow = 0; // within the window
    int endRow = 0;
    uLong adler = 1;
    bool ok = false;
};

// A deflate stream and its output, kept for the band at the same place in every window:
// setting a stream up costs more than deflating a band's rows (its tables are fresh pages
// to fault in and clear), so each is made once and reset between bands.
struct BandStream {
    z_stream stream{};
    bool ready = false;
    QByteArray deflated;
    std::vector<uchar> dictionary;

    BandStream() = default;
    BandStream(const BandStream&) = delete;
    BandStream& operator=(const BandStream&) = delete;
    ~BandStream() {
        if (ready)
            deflateEnd(&stream);
    }

    // A stream at its start, or null when zlib has no memory for one.
    z_stream* fresh() {
        if (ready)
            return deflateReset(&stream) == Z_OK ? &stream : nullptr;
        ready = deflateInit2(&stream, PngWriter::compressionLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) ==
                Z_OK;
        return ready ? &stream : nullptr;
    }
};

// Turns rows into the zlib stream of a PNG's image data, a window of bands at a time;
// each finished window goes to the sink.
class RowDeflater {
public:
    using Sink = std::function<bool(const QByteArray&)>;

    RowDeflater(int width, int height, bool rgba, Sink sink)
        : width_(width), height_(height), bpp_(rgba ? 4 : 3), rowBytes_(qsizetype(width) * bpp_),
          stride_(rowBytes_ + 1), sink_(std::move(sink)) {
        const int threads = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
        const qsizetype perCore = (qsizetype(height) + threads - 1) / threads;
        const qsizetype rows = std::min(bandBytes / stride_, std::max(perCore, smallestBandBytes / stride_));
        bandRows_ = int(std::clamp<qsizetype>(rows, 1, height));
        windowRows_ = int(std::min<qsizetype>(qsizetype(bandRows_) * threads, height));
        // Stable addresses: zlib's state points back at its stream.
        for (int i = 0; i < (windowRows_ + bandRows_ - 1) / bandRows_; ++i)
            streams_.push_back(std::make_unique<BandStream>());
        // Left uninitialised: every byte is written before it is read, and the pages are
        // first touched by the threads that fill them rather than cleared here.
        samples_.reset(new uchar[size_t(windowRows_ * rowBytes_)]);
        previous_.assign(size_t(rowBytes_), 0);
        filtered_.reset(new uchar[size_t(window + windowRows_ * stride_)]);
    }

    bool failed() const { return failed_; }
    bool complete() const { return !failed_ && done_ == height_; }

    // Rows in one of the layouts above.
    bool append(const uchar* bits, qsizetype bytesPerLine, int count, Layout layout) {
        if (failed_ || count < 0 || count > height_ - done_ - pending_) {
            failed_ = true;
            return false;
        }
        const Unpack unpack = unpackerFor(layout, bpp_ == 4);
        while (count > 0) {
            const int n = std::min(count, windowRows_ - pending_);
            uchar* into = samples_.get() + pending_ * rowBytes_;
            parallelRanges(n, 64, [&](int begin, int end) {
                for (int i = begin; i < end; ++i)
                    unpack(bits + i * bytesPerLine, width_, into + i * rowBytes_);
            });
            bits += n * bytesPerLine;
            count -= n;
            pending_ += n;
            if ((pending_ == windowRows_ || done_ + pending_ == height_) && !flush()) {
                failed_ = true;
                return false;
            }
        }
        return true;
    }

private:
    bool flush() {
        const int n = pending_;
        uchar* filtered = filtered_.get() + window;

        // Each band is filtered and deflated by one task, so no band waits for all the
        // others to be filtered first.
        const bool lastWindow = done_ + n == height_;
        std::vector<Band> bands;
        for (int y = 0; y < n; y += bandRows_)
            bands.push_back(Band{y, std::min(n, y + bandRows_), 1, false});
        parallelRanges(int(bands.size()), 1, [&](int begin, int end) {
            for (int i = begin; i < end; ++i)
                deflateBand(bands[size_t(i)], *streams_[size_t(i)], filtered,
                            lastWindow && i + 1 == int(bands.size()));
        });

        QByteArray piece;
        qsizetype total = 6;
        for (size_t i = 0; i < bands.size(); ++i) {
            if (!bands[i].ok)
                return false;
            total += streams_[i]->deflated.size();
        }
        piece.reserve(total);
        if (done_ == 0) {
            piece.append(char(0x78));
            piece.append(char(0x9c)); // deflate, 32K window, default level class, check bits
        }
        for (size_t i = 0; i < bands.size(); ++i) {
            const Band& band = bands[i];
            piece.append(streams_[i]->deflated);
            adler_ = adler32_combine(adler_, band.adler,
                                     z_off_t(qsizetype(band.endRow - band.firstRow) * stride_));
        }
        if (lastWindow) {
            uchar check[4];
            qToBigEndian<quint32>(quint32(adler_), check);
            piece.append(reinterpret_cast<const char*>(check), 4);
        }

        // What the next window needs of this one: the last row to filter against, and the
        // filtered tail as the first band's dictionary.
        std::memcpy(previous_.data(), samples_.get() + (n - 1) * rowBytes_, size_t(rowBytes_));
        const qsizetype tail = std::min(window, tail_ + n * stride_);
        std::memmove(filtered_.get() + window - tail, filtered + n * stride_ - tail, size_t(tail));
        tail_ = tail;
        done_ += n;
        pending_ = 0;
        return sink_(piece);
    }

    // Rows [begin, end) of the window, filtered into `out`.
    void filterRows(int begin, int end, uchar* out) const {
        const uchar* samples = samples_.get();
        for (int y = begin; y < end; ++y) {
            const uchar* above = y > 0 ? samples + (y - 1) * rowBytes_ : previous_.data();
            filterRow(samples + y * rowBytes_, above, rowBytes_, bpp_, out + (y - begin) * stride_);
        }
    }

    void deflateBand(Band& band, BandStream& slot, uchar* filtered, bool last) const {
        uchar* start = filtered + band.firstRow * stride_;
        const qsizetype length = qsizetype(band.endRow - band.firstRow) * stride_;
        filterRows(band.firstRow, band.endRow, start);
        band.adler = adler32(1, start, uInt(length));
        z_stream* stream = slot.fresh();
        if (!stream)
            return;
        // What precedes the band in the stream is its dictionary: the tail carried from
        // earlier windows, then the rows above it in this one, filtered again here rather
        // than waiting for the task that filters them.
        const int rowsBefore = int(std::min<qsizetype>(band.firstRow, (window + stride_ - 1) / stride_));
        const qsizetype fromTail = std::min(tail_, std::max<qsizetype>(0, window - rowsBefore * stride_));
        slot.dictionary.resize(size_t(fromTail + rowsBefore * stride_));
        uchar* before = slot.dictionary.data();
        if (fromTail > 0)
            std::memcpy(before, filtered - fromTail, size_t(fromTail));
        filterRows(band.firstRow - rowsBefore, band.firstRow, before + fromTail);
        const qsizetype dictionary = std::min<qsizetype>(window, qsizetype(slot.dictionary.size()));
        if (dictionary > 0)
            deflateSetDictionary(stream, before + slot.dictionary.size() - dictionary, uInt(dictionary));
        slot.deflated.resize(qsizetype(deflateBound(stream, uLong(length))) + 16);
        stream->next_in = const_cast<Bytef*>(start);
        stream->avail_in = uInt(length);
        stream->next_out = reinterpret_cast<Bytef*>(slot.deflated.data());
        stream->avail_out = uInt(slot.deflated.size());
        const int result = deflate(stream, last ? Z_FINISH : Z_SYNC_FLUSH);
        band.ok = last ? result == Z_STREAM_END
                       : (result == Z_OK && stream->avail_in == 0 && stream->avail_out > 0);
        slot.deflated.resize(qsizetype(stream->total_out));
    }

    const int width_;
    const int height_;
    const int bpp_;
    const qsizetype rowBytes_;
    const qsizetype stride_;
    const Sink sink_;
    int bandRows_ = 1;
    int windowRows_ = 1;
    std::unique_ptr<uchar[]> samples_;                 // the window's unfiltered rows
    std::vector<uchar> previous_;                      // the row above the window's first, zeros at the top
    std::unique_ptr<uchar[]> filtered_;                // the dictionary tail, then the window's filtered rows
    std::vector<std::unique_ptr<BandStream>> streams_; // one per band of a window
    qsizetype tail_ = 0;
    int pending_ = 0;
    int done_ = 0;
    uLong adler_ = 1;
    bool failed_ = false;
};

bool validSize(QSize size, PngWriter::Samples samples) {
    // Each row and its filter byte must fit one of zlib's counts.
    const qint64 rowBytes = qint64(size.width()) * (samples == PngWriter::Samples::rgba ? 4 : 3) + 1;
    return size.width() > 0 && size.height() > 0 && rowBytes < (qint64(1) << 30);
}

} // namespace

struct PngWriter::Stream {
    QIODevice* device = nullptr;
    std::optional<RowDeflater> rows;
    int width = 0;
    bool failed = false;
    bool finished = false;

    bool put(const QByteArray& bytes) {
        if (!failed && device->write(bytes) != bytes.size())
            failed = true;
        return !failed;
    }
};

PngWriter::PngWriter(QIODevice* device, QSize size, Samples samples, const QColorSpace& colorSpace)
    : stream_(std::make_unique<Stream>()) {
    Stream& s = *stream_;
    s.device = device;
    s.width = size.width();
    if (!device || !device->isWritable() || !validSize(size, samples)) {
        s.failed = true;
        return;
    }
    s.rows.emplace(size.width(), size.height(), samples == Samples::rgba,
                   [&s](const QByteArray& data) { return s.put(chunk("IDAT", data)); });
    QByteArray header(13, 0);
    qToBigEndian<quint32>(quint32(size.width()), header.data());
    qToBigEndian<quint32>(quint32(size.height()), header.data() + 4);
    header[8] = 8;                                      // bits per sample
    header[9] = char(samples == Samples::rgba ? 6 : 2); // colour type
    s.put(QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + colourChunk(colorSpace));
}

PngWriter::~PngWriter() = default;

bool PngWriter::ok() const {
    return !stream_->failed && !(stream_->rows && stream_->rows->failed());
}

bool PngWriter::appendRows(const uchar* bits, qsizetype bytesPerLine, int rowCount, QImage::Format format) {
    Stream& s = *stream_;
    if (!ok() || s.finished || !bits || rowCount < 0) {
        s.failed = true;
        return false;
    }
    if (const std::optional<Layout> layout = layoutOf(format))
        return s.rows->append(bits, bytesPerLine, rowCount, *layout) && !s.failed;
    const QImage rows(bits, s.width, rowCount, bytesPerLine, format);
    return appendRows(rows.convertToFormat(convertibleFormat(rows)));
}

bool PngWriter::appendRows(const QImage& rows) {
    if (rows.width() != stream_->width || rows.isNull()) {
        stream_->failed = true;
        return false;
    }
    if (!layoutOf(rows.format())) {
        const QImage converted = rows.convertToFormat(convertibleFormat(rows));
        if (converted.isNull()) {
            stream_->failed = true;
            return false;
        }
        return appendRows(converted.constBits(), converted.bytesPerLine(), converted.height(),
                          converted.format());
    }
    return appendRows(rows.constBits(), rows.bytesPerLine(), rows.height(), rows.format());
}

bool PngWriter::finish() {
    Stream& s = *stream_;
    if (!ok() || s.finished || !s.rows->complete()) {
        s.failed = true;
        return false;
    }
    s.finished = true;
    return s.put(chunk("IEND", {}));
}

QByteArray PngWriter::chunk(const char type[4], const QByteArray& data) {
    QByteArray out;
    out.reserve(data.size() + 12);
    uchar word[4];
    qToBigEndian<quint32>(quint32(data.size()), word);
    out.append(reinterpret_cast<const char*>(word), 4);
    out.append(type, 4);
    out.append(data);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.constData() + 4), uInt(4 + data.size()));
    qToBigEndian<quint32>(quint32(crc), word);
    out.append(reinterpret_cast<const char*>(word), 4);
    return out;
}

QByteArray PngWriter::colourChunk(const QColorSpace& colorSpace) {
    if (!colorSpace.isValid() || colorSpace == QColorSpace(QColorSpace::SRgb))
        return chunk("sRGB", QByteArray(1, char(0))); // perceptual rendering intent
    const QByteArray profile = colorSpace.iccProfile();
    if (profile.isEmpty())
        return {};
    uLongf length = compressBound(uLong(profile.size()));
    QByteArray compressed(qsizetype(length), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &length,
                  reinterpret_cast<const Bytef*>(profile.constData()), uLong(profile.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return {};
    compressed.resize(qsizetype(length));
    // The profile's name, its terminator, then the compression method (deflate).
    QByteArray data("ICC profile");
    data.append(char(0));
    data.append(char(0));
    return chunk("iCCP", data + compressed);
}

bool PngWriter::write(const QImage& source, QIODevice* device) {
    if (source.isNull() || source.width() < 1 || source.height() < 1 || !device)
        return false;
    const QImage image =
        layoutOf(source.format()) ? source : source.convertToFormat(convertibleFormat(source));
    if (image.isNull())
        return false;
    const bool rgba = !isOpaque(image, *layoutOf(image.format()));
    PngWriter writer(device, image.size(), rgba ? Samples::rgba : Samples::rgb, source.colorSpace());
    return writer.appendRows(image) && writer.finish();
}

QByteArray PngWriter::encode(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !write(image, &buffer))
        return {};
    return bytes;
}

QByteArray PngWriter::compressedRows(const QImage& source, Samples samples) {
    if (source.isNull() || !validSize(source.size(), samples))
        return {};
    const QImage image =
        layoutOf(source.format()) ? source : source.convertToFormat(convertibleFormat(source));
    if (image.isNull())
        return {};
    QByteArray out;
    RowDeflater rows(image.width(), image.height(), samples == Samples::rgba,
                     [&out](const QByteArray& piece) {
                         out.append(piece);
                         return true;
                     });
    if (!rows.append(image.constBits(), image.bytesPerLine(), image.height(), *layoutOf(image.format())) ||
        !rows.complete())
        return {};
    return out;
}
