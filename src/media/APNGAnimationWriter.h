#pragma once
#include <QByteArray>
#include <cstdint>

class QIODevice;
class QImage;

// One frame's filtered scanlines as a zlib stream, with the size it was made for.
struct APNGFrameData {
    int width = 0;
    int height = 0;
    QByteArray zlibStream;

    bool isEmpty() const { return zlibStream.isEmpty(); }
    bool operator==(const APNGFrameData&) const = default;
};

// Writes an endlessly looping animated PNG: signature, IHDR, the sRGB tag that every PNG
// of the program carries, acTL, then for each frame an fcTL and its image data (IDAT for
// the first frame, numbered fdAT chunks after it), IEND. Frames are 8-bit RGBA; their zlib
// streams are made beforehand by compressedFrame(), which may run on any thread. Delays are
// stored in milliseconds, rounded on the running total so that a long animation keeps its length.
class APNGAnimationWriter {
public:
    // Image data is cut into chunks of at most this many bytes.
    static constexpr int maximumChunkData = 1 << 20;

    explicit APNGAnimationWriter(QIODevice* device);

    // The filtered and compressed scanlines of one frame (straight RGBA), made by the
    // program's PNG writer; empty on failure.
    static APNGFrameData compressedFrame(const QImage& image);

    bool begin(int width, int height, int frameCount);
    bool addFrame(const APNGFrameData& frame, double delaySeconds);
    bool finish();

    int framesWritten() const { return m_framesWritten; }

private:
    bool writeChunk(const char type[4], const QByteArray& data);

    QIODevice* m_device = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_frameCount = 0;
    int m_framesWritten = 0;
    uint32_t m_sequence = 0;
    double m_elapsedSeconds = 0;
    long long m_elapsedMilliseconds = 0;
    bool m_begun = false;
};
