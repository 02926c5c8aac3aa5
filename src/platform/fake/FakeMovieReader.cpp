#include "platform/fake/FakeMovieReader.h"

std::optional<std::vector<double>> FakeMovieReader::videoFrameTimes() {
    if (timesFail)
        return std::nullopt;
    std::vector<double> times;
    for (const MovieFrame& frame : frames)
        times.push_back(frame.timeSeconds);
    return times;
}

QImage FakeMovieReader::frameNear(double seconds, int maxSide) {
    requestedFrameTimes.append(seconds);
    requestedMaxSides.append(maxSide);
    if (paletteFramesFail || frames.empty())
        return {};
    const MovieFrame* nearest = &frames.back();
    for (const MovieFrame& frame : frames) {
        if (frame.timeSeconds >= seconds - 0.0005) {
            nearest = &frame;
            break;
        }
    }
    const QImage& image = nearest->image;
    if (image.isNull() || (image.width() <= maxSide && image.height() <= maxSide))
        return image;
    return image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

bool FakeMovieReader::startReading() {
    m_position = 0;
    return !startFails;
}

std::optional<MovieFrame> FakeMovieReader::readNextFrame() {
    if (m_position >= frames.size())
        return std::nullopt;
    if (framesBeforeDry >= 0 && m_position >= static_cast<size_t>(framesBeforeDry))
        return std::nullopt;
    return frames[m_position++];
}
