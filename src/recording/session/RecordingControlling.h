#pragma once
// The screen recorder as the capture coordinator drives it (RecordingSession in the program).
#include "shared/recording/RecordingFormat.h"

#include <QRectF>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class RecordingControlling {
public:
    enum class State { idle, countingDown, starting, recording, paused, stopping };

    // A region armed for recording in the region picker.
    struct Pick {
        QRectF screenRect;
        std::optional<quint32> windowID;
        RecordingFormat format = RecordingFormat::mp4;
        bool pinAfterGIF = false;
    };

    virtual ~RecordingControlling() = default;
    virtual State state() const = 0;
    // idle: picks a region to record; countingDown: aborts; recording or paused: stops and
    // delivers; starting and stopping: nothing.
    virtual void toggle() = 0;
    // Arms a recording of the display under the pointer, when idle.
    virtual void beginFullScreen() = 0;
    virtual void togglePause() = 0;
    // Arms a recording of a region picked elsewhere, when idle.
    virtual void startFromPicker(const Pick& pick) = 0;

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
