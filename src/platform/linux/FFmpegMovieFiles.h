#pragma once
#include "platform/MovieFiles.h"

// Movie files through FFmpeg: H.264 by libx264, AAC by FFmpeg's own encoder, QuickTime
// and MPEG-4 by its mov muxer.
class FFmpegMovieFiles final : public MovieFiles {
public:
    std::unique_ptr<MovieFileWriter> makeWriter(const QString& path, MovieContainer container,
                                                double fragmentSeconds) override;
    std::unique_ptr<MovieFileReader> makeReader(const QString& path) override;
    MovieRemuxResult remux(const QString& source, const QString& destination,
                           MovieContainer container) override;
};
