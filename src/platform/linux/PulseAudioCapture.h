#pragma once
#include "platform/AudioCapture.h"

class CaptureDevices;

// Capture from the PulseAudio server (PipeWire's PulseAudio service too): the system's
// output from the default output's monitor, the microphone from a source that
// CaptureDevices lists as one.
class PulseAudioCapture final : public AudioCapture {
public:
    explicit PulseAudioCapture(std::shared_ptr<const CaptureDevices> devices);

    std::optional<QString> microphone(const std::optional<QString>& deviceID) const override;
    AudioCaptureFailure missingMicrophone() const override;
    Opening startSystemAudio(Handlers handlers) override;
    Opening startMicrophone(const std::optional<QString>& deviceID, Handlers handlers) override;

private:
    std::shared_ptr<const CaptureDevices> devices_;
};
