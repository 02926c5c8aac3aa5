#pragma once
#include "platform/MovieFiles.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

// Movie files through FFmpeg: H.264 by libx264, AAC by FFmpeg's own encoder, QuickTime
// and MPEG-4 by its mov muxer.
class FFmpegMovieFiles final : public MovieFiles {
public:
    FFmpegMovieFiles() = default;
    // Waits for an encoder being readied.
    ~FFmpegMovieFiles() override;
    FFmpegMovieFiles(const FFmpegMovieFiles&) = delete;
    FFmpegMovieFiles& operator=(const FFmpegMovieFiles&) = delete;

    std::unique_ptr<MovieFileWriter> makeWriter(const QString& path, MovieContainer container,
                                                double fragmentSeconds) override;
    std::unique_ptr<MovieFileReader> makeReader(const QString& path) override;
    MovieRemuxResult remux(const QString& source, const QString& destination,
                           MovieContainer container) override;
    void prepareVideoEncoder(const MovieVideoSettings& settings) override;

private:
    std::mutex mutex_;
    std::thread preparer_;
    std::atomic<bool> preparing_{false};
    // The settings readied last: the same ones again need no second opening.
    std::optional<MovieVideoSettings> prepared_;
};
