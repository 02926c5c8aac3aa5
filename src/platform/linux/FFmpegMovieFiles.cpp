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

FFmpegMovieFiles::~FFmpegMovieFiles() {
    std::lock_guard lock(mutex_);
    if (preparer_.joinable())
        preparer_.join();
}

void FFmpegMovieFiles::prepareVideoEncoder(const MovieVideoSettings& settings) {
    std::lock_guard lock(mutex_);
    // One at a time: the library readied by the one still running serves other sizes too.
    if (preparing_ || (prepared_ && prepared_->width == settings.width &&
                       prepared_->height == settings.height && prepared_->fps == settings.fps))
        return;
    prepared_ = settings;
    if (preparer_.joinable())
        preparer_.join();
    preparing_ = true;
    preparer_ = std::thread([this, settings] {
        warmVideoEncoder(settings);
        preparing_ = false;
    });
}

MovieRemuxResult FFmpegMovieFiles::remux(const QString& source, const QString& destination,
                                         MovieContainer container) {
    return ffmpegRemux(source, destination, container);
}
