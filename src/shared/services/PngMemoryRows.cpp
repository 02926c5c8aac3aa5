#include "shared/services/PngMemoryRows.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>
#include <zlib.h>

namespace {

using Byte = std::uint8_t;
using PngMemoryRows::Layout;

// libpng's own default limits on a side.
constexpr std::uint32_t largestSide = 1'000'000;
// Rows travel between the threads in batches of about this many bytes, a few at a time.
constexpr std::size_t batchBytes = 256 * 1024;
constexpr int batchesInFlight = 4;
// Below this much image data a second thread costs more than it saves.
constexpr std::size_t threadedBytes = 1024 * 1024;

std::uint32_t bigEndian(const Byte* bytes) {
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
           (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
}

struct Chunk {
    const Byte* type = nullptr; // followed by the data; the CRC covers both
    std::uint32_t length = 0;
    std::uint32_t crc = 0;
    const Byte* data() const { return type + 4; }
    bool hasType(const char* name) const { return std::memcmp(type, name, 4) == 0; }
    bool crcMatches() const { return crc32(crc32(0, nullptr, 0), type, length + 4) == crc; }
};

struct Structure {
    Layout layout;
    std::vector<Chunk> imageData;
};

enum class Walk { readable, otherLayout, damaged };

// Walks the chunks up to the end of the image data (or only up to its start). Ancillary
// chunks are skipped unchecked: nothing here reads them.
Walk walk(const QByteArray& png, bool throughImageData, Structure& found) {
    static constexpr Byte signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    const auto* bytes = reinterpret_cast<const Byte*>(png.constData());
    const std::size_t size = std::size_t(png.size());
    if (size < 8 || std::memcmp(bytes, signature, 8) != 0)
        return Walk::otherLayout;
    std::size_t at = 8;
    bool inImageData = false;
    for (int index = 0;; ++index) {
        // Data that ends after whole image data chunks but without the end chunk still
        // holds every row.
        if (at == size && inImageData)
            return Walk::readable;
        if (size - at < 12)
            return Walk::damaged;
        Chunk chunk;
        chunk.length = bigEndian(bytes + at);
        chunk.type = bytes + at + 4;
        if (chunk.length > 0x7fffffffu || size - at - 12 < chunk.length)
            return Walk::damaged;
        chunk.crc = bigEndian(chunk.data() + chunk.length);
        at += 12 + std::size_t(chunk.length);
        if (index == 0) {
            if (!chunk.hasType("IHDR") || chunk.length != 13 || !chunk.crcMatches())
                return Walk::otherLayout;
            const Byte* d = chunk.data();
            Layout& layout = found.layout;
            layout.width = bigEndian(d);
            layout.height = bigEndian(d + 4);
            layout.channels = d[9] == 2 ? 3 : d[9] == 6 ? 4 : 0;
            // 8 bits, RGB or RGBA, deflate, adaptive filtering, not interlaced.
            if (layout.width == 0 || layout.height == 0 || layout.width > largestSide ||
                layout.height > largestSide || d[8] != 8 || layout.channels == 0 || d[10] != 0 ||
                d[11] != 0 || d[12] != 0)
                return Walk::otherLayout;
            continue;
        }
        if (chunk.hasType("IDAT")) {
            if (!throughImageData)
                return Walk::readable;
            if (!inImageData && !found.imageData.empty())
                return Walk::damaged; // image data chunks must follow one another
            inImageData = true;
            found.imageData.push_back(chunk);
            continue;
        }
        inImageData = false;
        if (chunk.hasType("IEND"))
            return found.imageData.empty() ? Walk::damaged : Walk::readable;
        // A colour key needs the general decoder; a suggested palette is ignored for RGB.
        if (chunk.hasType("tRNS"))
            return Walk::otherLayout;
        const bool critical = (chunk.type[0] & 0x20) == 0;
        if (critical && !chunk.hasType("PLTE"))
            return Walk::otherLayout;
    }
}

// Inflates the image data chunks' zlib stream; checking its checksum is left to the reader
// of the rows, off this thread.
class Inflater {
public:
    explicit Inflater(const std::vector<Chunk>& chunks) : chunks_(chunks) {}
    ~Inflater() {
        if (started_)
            inflateEnd(&stream_);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    bool begin() {
        Byte header[2];
        if (!take(header, 2))
            return false;
        // Deflate, a window of at most 32 KiB, a valid check, no preset dictionary.
        if ((header[0] & 0x0f) != 8 || (header[0] >> 4) > 7 || ((header[0] << 8) | header[1]) % 31 != 0 ||
            (header[1] & 0x20) != 0)
            return false;
        started_ = inflateInit2(&stream_, -15) == Z_OK;
        return started_;
    }

    // Exactly `length` bytes of the stream.
    bool fill(Byte* out, std::size_t length) {
        stream_.next_out = out;
        stream_.avail_out = uInt(length);
        while (stream_.avail_out > 0) {
            if (ended_ || (stream_.avail_in == 0 && !nextChunk()))
                return false;
            const int result = inflate(&stream_, Z_NO_FLUSH);
            if (result == Z_STREAM_END)
                ended_ = true;
            else if (result != Z_OK && !(result == Z_BUF_ERROR && stream_.avail_in == 0))
                return false;
        }
        return true;
    }

    // After the last row: the checksum stored after the stream, when the stream ends there
    // and the checksum is present. More data in the stream, or none after it, is tolerated
    // as libpng tolerates it: the rows are whole.
    std::optional<std::uint32_t> storedChecksum() {
        Byte scratch[64];
        while (!ended_) {
            if (stream_.avail_in == 0 && !nextChunk())
                return std::nullopt;
            stream_.next_out = scratch;
            stream_.avail_out = sizeof scratch;
            const int result = inflate(&stream_, Z_NO_FLUSH);
            if (stream_.avail_out != sizeof scratch)
                return std::nullopt;
            if (result == Z_STREAM_END)
                ended_ = true;
            else if (result != Z_OK && !(result == Z_BUF_ERROR && stream_.avail_in == 0))
                return std::nullopt;
        }
        Byte trailer[4];
        if (!take(trailer, 4))
            return std::nullopt;
        return bigEndian(trailer);
    }

private:
    // Small chunks are joined into one block: each return from zlib copies up to its
    // whole window, which a call per 8 KiB chunk (the common size) would do several hundred times.
    bool nextChunk() {
        while (next_ < chunks_.size() && chunks_[next_].length == 0)
            ++next_;
        if (next_ == chunks_.size())
            return false;
        const Chunk& chunk = chunks_[next_++];
        if (chunk.length >= joinedBytes || next_ == chunks_.size()) {
            stream_.next_in = const_cast<Byte*>(chunk.data());
            stream_.avail_in = chunk.length;
            return true;
        }
        joined_.assign(chunk.data(), chunk.data() + chunk.length);
        while (next_ < chunks_.size() && joined_.size() + chunks_[next_].length <= joinedBytes) {
            const Chunk& more = chunks_[next_++];
            joined_.insert(joined_.end(), more.data(), more.data() + more.length);
        }
        stream_.next_in = joined_.data();
        stream_.avail_in = uInt(joined_.size());
        return true;
    }
    // Bytes outside the deflate data: the zlib header and the trailing checksum.
    bool take(Byte* out, int count) {
        for (int i = 0; i < count; ++i) {
            if (stream_.avail_in == 0 && !nextChunk())
                return false;
            out[i] = *stream_.next_in++;
            --stream_.avail_in;
        }
        return true;
    }

    static constexpr std::size_t joinedBytes = 64 * 1024;
    const std::vector<Chunk>& chunks_;
    std::size_t next_ = 0;
    std::vector<Byte> joined_;
    z_stream stream_{};
    bool started_ = false;
    bool ended_ = false;
};

Byte paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return Byte(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// One row's filter undone against the row above (zeros above the first row).
template <int bpp>
bool unfilter(Byte type, const Byte* in, const Byte* above, Byte* out, std::size_t length) {
    switch (type) {
    case 0:
        std::memcpy(out, in, length);
        return true;
    case 1:
        std::memcpy(out, in, bpp);
        for (std::size_t i = bpp; i < length; ++i)
            out[i] = Byte(in[i] + out[i - bpp]);
        return true;
    case 2:
        for (std::size_t i = 0; i < length; ++i)
            out[i] = Byte(in[i] + above[i]);
        return true;
    case 3:
        for (std::size_t i = 0; i < bpp; ++i)
            out[i] = Byte(in[i] + (above[i] >> 1));
        for (std::size_t i = bpp; i < length; ++i)
            out[i] = Byte(in[i] + ((out[i - bpp] + above[i]) >> 1));
        return true;
    case 4:
        for (std::size_t i = 0; i < bpp; ++i)
            out[i] = Byte(in[i] + above[i]);
        for (std::size_t i = bpp; i < length; ++i)
            out[i] = Byte(in[i] + paeth(out[i - bpp], above[i], above[i - bpp]));
        return true;
    default:
        return false;
    }
}

// The reading side: checks, unfilters and hands over the rows of each batch.
class RowReader {
public:
    RowReader(const Structure& structure, const std::function<void(const Byte*)>& row)
        : structure_(structure), row_(row),
          rowBytes_(std::size_t(structure.layout.width) * structure.layout.channels), current_(rowBytes_),
          above_(rowBytes_, 0) {}

    std::size_t stride() const { return rowBytes_ + 1; }

    // A batch of filtered rows, each led by its filter type; `share` of the chunks' CRCs
    // are checked by the end of this batch, so that the checking spreads over the reading.
    bool take(const Byte* rows, std::size_t count, double share) {
        checksum_ = adler32_z(checksum_, rows, count * stride());
        const auto& chunks = structure_.imageData;
        const std::size_t checkedBy = std::min(chunks.size(), std::size_t(share * chunks.size() + 1));
        for (; checked_ < checkedBy; ++checked_)
            if (!chunks[checked_].crcMatches())
                return false;
        for (std::size_t i = 0; i < count; ++i, rows += stride()) {
            const bool unfiltered =
                structure_.layout.channels == 3
                    ? unfilter<3>(rows[0], rows + 1, above_.data(), current_.data(), rowBytes_)
                    : unfilter<4>(rows[0], rows + 1, above_.data(), current_.data(), rowBytes_);
            if (!unfiltered)
                return false;
            row_(current_.data());
            current_.swap(above_);
        }
        return true;
    }

    bool checksumMatches(std::optional<std::uint32_t> stored) const {
        return !stored || *stored == checksum_;
    }

private:
    const Structure& structure_;
    const std::function<void(const Byte*)>& row_;
    std::size_t rowBytes_;
    std::vector<Byte> current_;
    std::vector<Byte> above_;
    uLong checksum_ = adler32(0, nullptr, 0);
    std::size_t checked_ = 0;
};

struct Plan {
    std::size_t rowsPerBatch = 1;
    std::size_t batches = 0;
    std::size_t rowsIn(std::size_t batch, std::size_t height) const {
        return std::min(rowsPerBatch, height - batch * rowsPerBatch);
    }
};

bool readOnOneThread(Inflater& inflater, RowReader& reader, const Plan& plan, std::size_t height) {
    std::vector<Byte> batch(plan.rowsPerBatch * reader.stride());
    for (std::size_t b = 0; b < plan.batches; ++b) {
        const std::size_t rows = plan.rowsIn(b, height);
        if (!inflater.fill(batch.data(), rows * reader.stride()) ||
            !reader.take(batch.data(), rows, double(b + 1) / plan.batches))
            return false;
    }
    return reader.checksumMatches(inflater.storedChecksum());
}

bool readOnTwoThreads(Inflater& inflater, RowReader& reader, const Plan& plan, std::size_t height) {
    std::vector<std::vector<Byte>> buffers(batchesInFlight,
                                           std::vector<Byte>(plan.rowsPerBatch * reader.stride()));
    std::mutex lock;
    std::condition_variable changed;
    std::size_t inflated = 0, read = 0;
    bool inflateFailed = false, inflateDone = false, stop = false;
    std::optional<std::uint32_t> stored;

    std::thread inflating([&] {
        for (std::size_t b = 0; b < plan.batches; ++b) {
            {
                std::unique_lock held(lock);
                changed.wait(held, [&] { return stop || b < read + batchesInFlight; });
                if (stop)
                    return;
            }
            // The buffer is the inflater's alone until it is handed over.
            const bool filled =
                inflater.fill(buffers[b % batchesInFlight].data(), plan.rowsIn(b, height) * reader.stride());
            {
                const std::lock_guard held(lock);
                if (filled)
                    inflated = b + 1;
                else
                    inflateFailed = true;
            }
            changed.notify_all();
            if (!filled)
                return;
        }
        const std::optional<std::uint32_t> checksum = inflater.storedChecksum();
        {
            const std::lock_guard held(lock);
            stored = checksum;
            inflateDone = true;
        }
        changed.notify_all();
    });

    bool ok = true;
    for (std::size_t b = 0; b < plan.batches && ok; ++b) {
        {
            std::unique_lock held(lock);
            changed.wait(held, [&] { return inflateFailed || b < inflated; });
            if (b >= inflated) {
                ok = false;
                break;
            }
        }
        ok = reader.take(buffers[b % batchesInFlight].data(), plan.rowsIn(b, height),
                         double(b + 1) / plan.batches);
        {
            const std::lock_guard held(lock);
            read = b + 1;
            stop = !ok;
        }
        changed.notify_all();
    }
    if (ok) {
        std::unique_lock held(lock);
        changed.wait(held, [&] { return inflateDone; });
    }
    inflating.join();
    return ok && reader.checksumMatches(stored);
}

} // namespace

std::optional<Layout> PngMemoryRows::layout(const QByteArray& png) {
    Structure structure;
    if (walk(png, false, structure) == Walk::otherLayout || structure.layout.channels == 0)
        return std::nullopt;
    return structure.layout;
}

bool PngMemoryRows::read(const QByteArray& png, const std::function<void(const std::uint8_t* row)>& row) {
    Structure structure;
    if (walk(png, true, structure) != Walk::readable)
        return false;
    Inflater inflater(structure.imageData);
    if (!inflater.begin())
        return false;
    RowReader reader(structure, row);
    const std::size_t height = structure.layout.height;
    Plan plan;
    plan.rowsPerBatch = std::max<std::size_t>(1, batchBytes / reader.stride());
    plan.batches = (height + plan.rowsPerBatch - 1) / plan.rowsPerBatch;
    if (reader.stride() * height < threadedBytes)
        return readOnOneThread(inflater, reader, plan, height);
    return readOnTwoThreads(inflater, reader, plan, height);
}
