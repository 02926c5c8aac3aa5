#pragma once
#include "platform/MovieReader.h"

#include <memory>

// Reads movies through FFmpeg: packet times by demuxing alone, pixels by decoding
// and converting to BGRA. No FFmpeg type leaves the source file.
class FFmpegMovieReader final : public MovieReader {
public:
    // Throws MovieReaderError when the file cannot be opened or its streams cannot be read.
    explicit FFmpegMovieReader(const QString& path);
    ~FFmpegMovieReader() override;

    bool hasVideoTrack() const override;
    std::optional<std::vector<double>> videoFrameTimes() override;
    QImage frameNear(double seconds, int maxSide) override;
    bool startReading() override;
    std::optional<MovieFrame> readNextFrame() override;
    void cancelReading() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
