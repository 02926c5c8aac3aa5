#include "media/APNGAnimationWriter.h"

#include <QIODevice>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace {

void appendBigEndian32(QByteArray& out, uint32_t value) {
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

void appendBigEndian16(QByteArray& out, uint16_t value) {
    const char bytes[2] = {char(value >> 8), char(value)};
    out.append(bytes, 2);
}

inline uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// One scanline with the filter whose output has the smallest sum of absolute signed
// bytes, the usual heuristic for true-colour images.
void filterRow(const uint8_t* row, const uint8_t* previous, size_t length, uint8_t* out, uint8_t* trial) {
    constexpr size_t bpp = 4;
    unsigned long bestSum = ~0ul;
    for (uint8_t type = 0; type < 5; ++type) {
        unsigned long sum = 0;
        for (size_t i = 0; i < length; ++i) {
            const int a = i >= bpp ? row[i - bpp] : 0;
            const int b = previous ? previous[i] : 0;
            const int c = (previous && i >= bpp) ? previous[i - bpp] : 0;
            int predicted = 0;
            switch (type) {
            case 1:
                predicted = a;
                break;
            case 2:
                predicted = b;
                break;
            case 3:
                predicted = (a + b) / 2;
                break;
            case 4:
                predicted = paeth(a, b, c);
                break;
            default:
                break;
            }
            const uint8_t value = static_cast<uint8_t>(row[i] - predicted);
            trial[i] = value;
            sum += value < 128 ? value : 256 - value;
        }
        if (sum < bestSum) {
            bestSum = sum;
            out[0] = type;
            std::memcpy(out + 1, trial, length);
        }
    }
}

} // namespace

APNGAnimationWriter::APNGAnimationWriter(QIODevice* device) : m_device(device) {}

APNGFrameData APNGAnimationWriter::compressedFrame(const QImage& image) {
    if (image.isNull())
        return {};
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull())
        return {};
    const size_t rowBytes = static_cast<size_t>(rgba.width()) * 4;
    const size_t height = static_cast<size_t>(rgba.height());
    std::vector<uint8_t> filtered((rowBytes + 1) * height);
    std::vector<uint8_t> trial(rowBytes);
    for (size_t y = 0; y < height; ++y) {
        const uint8_t* row = rgba.constScanLine(static_cast<int>(y));
        const uint8_t* previous = y > 0 ? rgba.constScanLine(static_cast<int>(y - 1)) : nullptr;
        filterRow(row, previous, rowBytes, filtered.data() + y * (rowBytes + 1), trial.data());
    }

    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    QByteArray out;
    out.resize(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(filtered.size()))));
    stream.next_in = filtered.data();
    stream.avail_in = static_cast<uInt>(filtered.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return {};
    out.resize(static_cast<qsizetype>(produced));
    return {rgba.width(), rgba.height(), out};
}

bool APNGAnimationWriter::writeChunk(const char type[4], const QByteArray& data) {
    QByteArray chunk;
    chunk.reserve(data.size() + 12);
    appendBigEndian32(chunk, static_cast<uint32_t>(data.size()));
    chunk.append(type, 4);
    chunk.append(data);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(chunk.constData() + 4),
                            static_cast<uInt>(data.size() + 4));
    appendBigEndian32(chunk, static_cast<uint32_t>(crc));
    return m_device->write(chunk) == chunk.size();
}

bool APNGAnimationWriter::begin(int width, int height, int frameCount) {
    if (m_begun || !m_device || width < 1 || height < 1 || frameCount < 1)
        return false;
    static const char signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    if (m_device->write(signature, 8) != 8)
        return false;
    QByteArray header;
    appendBigEndian32(header, static_cast<uint32_t>(width));
    appendBigEndian32(header, static_cast<uint32_t>(height));
    header.append(char(8)); // bit depth
    header.append(char(6)); // colour type: RGBA
    header.append(char(0)); // deflate
    header.append(char(0)); // adaptive filtering
    header.append(char(0)); // not interlaced
    QByteArray control;
    appendBigEndian32(control, static_cast<uint32_t>(frameCount));
    appendBigEndian32(control, 0); // plays: 0 loops forever
    if (!writeChunk("IHDR", header) || !writeChunk("acTL", control))
        return false;
    m_width = width;
    m_height = height;
    m_frameCount = frameCount;
    m_begun = true;
    return true;
}

bool APNGAnimationWriter::addFrame(const APNGFrameData& frame, double delaySeconds) {
    if (!m_begun || frame.isEmpty() || frame.width != m_width || frame.height != m_height ||
        m_framesWritten >= m_frameCount)
        return false;
    const QByteArray& compressed = frame.zlibStream;
    // Delays in milliseconds fit the 16-bit numerator up to 65 s.
    const double milliseconds = std::isfinite(delaySeconds) ? std::round(delaySeconds * 1000.0) : 0.0;
    const uint16_t numerator = static_cast<uint16_t>(std::clamp(milliseconds, 0.0, 65535.0));
    QByteArray control;
    appendBigEndian32(control, m_sequence++);
    appendBigEndian32(control, static_cast<uint32_t>(m_width));
    appendBigEndian32(control, static_cast<uint32_t>(m_height));
    appendBigEndian32(control, 0); // x offset
    appendBigEndian32(control, 0); // y offset
    appendBigEndian16(control, numerator);
    appendBigEndian16(control, 1000);
    control.append(char(0)); // dispose: none
    control.append(char(0)); // blend: source
    if (!writeChunk("fcTL", control))
        return false;
    for (qsizetype offset = 0; offset < compressed.size(); offset += maximumChunkData) {
        const QByteArray part = compressed.mid(offset, maximumChunkData);
        if (m_framesWritten == 0) {
            if (!writeChunk("IDAT", part))
                return false;
        } else {
            QByteArray data;
            data.reserve(part.size() + 4);
            appendBigEndian32(data, m_sequence++);
            data.append(part);
            if (!writeChunk("fdAT", data))
                return false;
        }
    }
    ++m_framesWritten;
    return true;
}

bool APNGAnimationWriter::finish() {
    if (!m_begun || m_framesWritten != m_frameCount)
        return false;
    m_begun = false;
    return writeChunk("IEND", QByteArray());
}
