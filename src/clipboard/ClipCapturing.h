#pragma once
#include "core/clips/CaptureConfig.h"

// Control of a clipboard recorder. No call waits for the recorder's reading of the
// clipboard: each takes effect in the order made, a poll is done later.
class ClipCapturing {
public:
    virtual ~ClipCapturing() = default;
    virtual void start() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void pollNow() = 0;
    virtual void shutdown() = 0;
    virtual void apply(const CaptureConfig& config) = 0;
};
