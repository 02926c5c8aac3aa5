#pragma once
// What a recording's sources hand on: screen frames and audio buffers, each stamped on
// the one monotonic media clock, so that video and audio of a recording line up.
#include <QImage>
#include <vector>

// Seconds on the monotonic media clock (CLOCK_MONOTONIC), the clock every sample is
// stamped with.
double mediaClockSeconds();

// One frame of a screen stream. The picture is 32-bit BGRA in memory
// (QImage::Format_RGB32 or Format_ARGB32_Premultiplied on little-endian machines); it may
// be a slot of the stream's frame pool, given back when the last copy of the image goes.
struct ScreenFrame {
    QImage image;
    // When the frame was grabbed, on the media clock.
    double time = 0;
    // False for a frame the stream could not fill (the source went, a grab failed); such a
    // frame is neither written nor counted as dropped.
    bool complete = true;
};

// One buffer of captured audio: interleaved 32-bit float samples.
struct TimedAudioBuffer {
    std::vector<float> samples;
    int channels = 2;
    int sampleRate = 48000;
    // When the first sample was heard, on the media clock (read time minus the source's
    // latency).
    double time = 0;

    qsizetype frameCount() const { return channels > 0 ? qsizetype(samples.size()) / channels : 0; }
};
