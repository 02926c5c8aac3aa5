#include "capture/audio/AudioCaptureEngine.h"

#include "platform/Platform.h"

QList<CaptureDevice> AudioCaptureEngine::availableMicrophones() {
    return Platform::captureDevices().microphones();
}
