#pragma once
#include "platform/CaptureDevices.h"

#include <QList>

// Records sound from a microphone. For now: the microphones there are.
class AudioCaptureEngine {
public:
    // Sound inputs in the sound server's order, monitors of outputs left out. Blocks
    // while the server is asked: call it on a worker, or use CaptureDevices::readLists.
    static QList<CaptureDevice> availableMicrophones();
};
