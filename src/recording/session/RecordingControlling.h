#pragma once
// The screen recorder as the capture coordinator drives it (RecordingSession in the program).
#include <QRectF>
#include <QUrl>
#include <functional>
#include <memory>

class RecordingControlling {
public:
    enum class State { idle, countingDown, starting, recording, paused, stopping };

    virtual ~RecordingControlling() = default;
    virtual State state() const = 0;
    // idle: picks a region to record; countingDown: aborts; recording or paused: stops and
    // delivers; starting and stopping: nothing.
    virtual void toggle() = 0;
    // Arms a recording of the display under the pointer, when idle.
    virtual void beginFullScreen() = 0;
    virtual void togglePause() = 0;

    std::function<void()> onStateChange;
    std::function<void(double seconds)> onTick;
    // A finished recording to be pinned over the frame it recorded (global screen
    // coordinates), and a finished file for the output sink.
    std::function<void(const QUrl& file, const QRectF& frame)> onPinCapture;
    std::function<void(const QUrl& file)> onDeliverFile;

    // countingDown, starting, recording and paused.
    static bool isActive(State state);
    // A recorder that stays idle and records nothing, for owners that need one but no recording.
    static std::unique_ptr<RecordingControlling> makeIdle();
};
