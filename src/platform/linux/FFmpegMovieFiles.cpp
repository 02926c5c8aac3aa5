#include "platform/linux/FFmpegMovieFiles.h"

#include "platform/linux/FFmpegMovieFileReader.h"
#include "platform/linux/FFmpegMovieFileWriter.h"

std::unique_ptr<MovieFileWriter> FFmpegMovieFiles::makeWriter(const QString& path, MovieContainer container,
                                                              double fragmentSeconds) {
    return std::make_unique<FFmpegMovieFileWriter>(path, container, fragmentSeconds);
}

std::unique_ptr<MovieFileReader> FFmpegMovieFiles::makeReader(const QString& path) {
    return std::make_unique<FFmpegMovieFileReader>(path);
}

MovieRemuxResult FFmpegMovieFiles::remux(const QString& source, const QString& destination,
                                         MovieContainer container) {
    return ffmpegRemux(source, destination, container);
}
