#include "media/APNGAnimationWriter.h"

#include "platform/PngWriter.h"

#include <QColorSpace>
#include <QIODevice>
#include <QImage>
#include <algorithm>
#include <cmath>

namespace {

void appendBigEndian32(QByteArray& out, uint32_t value) {
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

void appendBigEndian16(QByteArray& out, uint16_t value) {
    const char bytes[2] = {char(value >> 8), char(value)};
    out.append(bytes, 2);
}

} // namespace

APNGAnimationWriter::APNGAnimationWriter(QIODevice* device) : m_device(device) {}

APNGFrameData APNGAnimationWriter::compressedFrame(const QImage& image) {
    QByteArray stream = PngWriter::compressedRows(image, PngWriter::Samples::rgba);
    if (stream.isEmpty())
        return {};
    return {image.width(), image.height(), stream};
}

bool APNGAnimationWriter::writeChunk(const char type[4], const QByteArray& data) {
    const QByteArray chunk = PngWriter::chunk(type, data);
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
    // Frames are decoded movie pictures, in sRGB like every still the program writes.
    const QByteArray colour = PngWriter::colourChunk(QColorSpace(QColorSpace::SRgb));
    if (!writeChunk("IHDR", header) || m_device->write(colour) != colour.size() ||
        !writeChunk("acTL", control))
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
    // Delays in milliseconds fit the 16-bit numerator up to 65 s. Each is rounded on the
    // running total, so that frames of 1/15 s do not add up to a longer animation.
    m_elapsedSeconds += std::isfinite(delaySeconds) ? delaySeconds : 0.0;
    const long long total = std::llround(m_elapsedSeconds * 1000.0);
    const long long milliseconds = std::clamp(total - m_elapsedMilliseconds, 0LL, 65535LL);
    m_elapsedMilliseconds += milliseconds;
    const uint16_t numerator = static_cast<uint16_t>(milliseconds);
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
