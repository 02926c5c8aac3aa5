#pragma once
#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QSize>
#include <memory>

class QIODevice;

// The program's one PNG writer: 8-bit RGB or RGBA (straight alpha), tagged the same way
// in every file. Images in sRGB, and images that carry no colour space (screen pixels),
// get the sRGB chunk; an image in any other colour space keeps its ICC profile (iCCP).
//
// Rows are filtered and deflated in bands on all cores, then joined into one standard
// zlib stream (each band ends on a byte boundary and carries the previous band's tail as
// its dictionary, so the file stays as small as a single-stream one). Only a window of a
// few bands is held at a time, so an image of any height streams in bounded memory.
class PngWriter {
public:
    enum class Samples { rgb, rgba };

    // zlib level of every band: the default level keeps files no larger than a
    // single-threaded writer's, and the bands on all cores keep it fast.
    static constexpr int compressionLevel = 6;

    // A whole image: RGB when every pixel is opaque, else RGBA. Empty (or false) on
    // failure or for an image without pixels.
    static QByteArray encode(const QImage& image);
    static bool write(const QImage& image, QIODevice* device);

    // The image's rows as the zlib stream that a PNG's image data holds, for writers of
    // other PNG layouts (animation frames). Empty on failure.
    static QByteArray compressedRows(const QImage& image, Samples samples);

    // The chunk that tags the colour space, as every file carries it after its header;
    // empty for a colour space that has no ICC form.
    static QByteArray colourChunk(const QColorSpace& colorSpace);
    // One chunk: length, type, data and CRC.
    static QByteArray chunk(const char type[4], const QByteArray& data);

    // Streams an image of `size` to the device: the header goes out now, the rows as
    // they are appended, the end with finish(). Any failure sticks: later calls return false.
    PngWriter(QIODevice* device, QSize size, Samples samples, const QColorSpace& colorSpace = {});
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // The next rows from the top, as wide as the image; any QImage format.
    bool appendRows(const QImage& rows);
    // The same from memory, without a copy for the 32-bit RGB(A) formats.
    bool appendRows(const uchar* bits, qsizetype bytesPerLine, int rowCount, QImage::Format format);
    // Writes the end of the file; false unless every row was appended and written.
    bool finish();
    bool ok() const;

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
};
