#pragma once
#include "platform/MovieReader.h"

#include <QList>
#include <atomic>

// A scripted movie for tests and developer runs: frames held in memory, and
// switches for each failure a real movie can show.
class FakeMovieReader final : public MovieReader {
public:
    FakeMovieReader() = default;
    explicit FakeMovieReader(std::vector<MovieFrame> frames) : frames(std::move(frames)) {}

    // Frames in presentation order.
    std::vector<MovieFrame> frames;
    bool videoTrack = true;
    bool timesFail = false;
    bool startFails = false;
    bool paletteFramesFail = false;
    // Decoding runs dry after this many frames (negative: never early).
    int framesBeforeDry = -1;

    // What the reader was asked.
    QList<double> requestedFrameTimes;
    QList<int> requestedMaxSides;
    int cancelCount = 0;

    bool hasVideoTrack() const override { return videoTrack; }
    std::optional<std::vector<double>> videoFrameTimes() override;
    QImage frameNear(double seconds, int maxSide) override;
    bool startReading() override;
    std::optional<MovieFrame> readNextFrame() override;
    void cancelReading() override { ++cancelCount; }

private:
    size_t m_position = 0;
};
