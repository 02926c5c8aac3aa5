#pragma once
#include <QImage>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

// A decoded video frame: its presentation time and its pixels as 32-bit BGRA
// (QImage::Format_ARGB32 in memory). A null image stands for a sample that carried
// no picture.
struct MovieFrame {
    double timeSeconds = 0;
    QImage image;
};

// A failure of the media library itself (the file cannot be opened, its streams
// cannot be read, a decoder is missing), with the library's own message.
class MovieReaderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the first video track of a movie file. Each pass (frame times, a single
// frame, sequential decoding) reads the file afresh, so passes do not disturb each other.
class MovieReader {
public:
    virtual ~MovieReader() = default;

    virtual bool hasVideoTrack() const = 0;
    // Presentation times of every video sample in seconds, ascending, read without
    // decoding; none when reading cannot start or stops before the end of the file.
    virtual std::optional<std::vector<double>> videoFrameTimes() = 0;
    // The frame shown at the time (the first at or after it, or the last one), fitted
    // inside a square of maxSide pixels (never enlarged); a null image when none can be
    // made. Ascending times are cheapest: decoding goes on from the previous request.
    virtual QImage frameNear(double seconds, int maxSide) = 0;
    // Sequential decoding from the start of the track.
    virtual bool startReading() = 0;
    // The next frame in presentation order, none when the track is exhausted.
    virtual std::optional<MovieFrame> readNextFrame() = 0;
    virtual void cancelReading() = 0;
};
