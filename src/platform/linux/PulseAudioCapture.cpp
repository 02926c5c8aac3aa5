#include "platform/linux/PulseAudioCapture.h"

#include "platform/CaptureDevices.h"
#include "platform/linux/PulseCaptureStream.h"
#include "platform/linux/PulseSources.h"

#include <algorithm>

namespace {

AudioCapture::Opening opening(const QString& device, AudioCapture::Handlers handlers) {
    AudioCapture::Opening result;
    result.stream = PulseCaptureStream::start(device, std::move(handlers), result.failure);
    return result;
}

} // namespace

PulseAudioCapture::PulseAudioCapture(std::shared_ptr<const CaptureDevices> devices)
    : devices_(std::move(devices)) {}

std::optional<QString> PulseAudioCapture::microphone(const std::optional<QString>& deviceID) const {
    const QList<CaptureDevice> microphones = devices_->microphones();
    const auto listed = [&microphones](const QString& name) {
        return std::any_of(microphones.cbegin(), microphones.cend(),
                           [&name](const CaptureDevice& device) { return device.id == name; });
    };
    if (deviceID && !deviceID->isEmpty() && listed(*deviceID))
        return deviceID;
    // The default source may be an output's monitor (a desktop without a microphone often
    // has one as its default): that is no microphone.
    const auto fallback = PulseSources::defaultSourceName();
    if (fallback && listed(*fallback))
        return fallback;
    return std::nullopt;
}

AudioCaptureFailure PulseAudioCapture::missingMicrophone() const {
    using Case = AudioCaptureFailure::Case;
    const auto sources = PulseSources::read();
    if (!sources)
        return {Case::noSoundServer, {}, {}};
    if (std::none_of(sources->cbegin(), sources->cend(),
                     [](const PulseSources::Source& source) { return !source.isMonitor; }))
        return {Case::noInputDevice, {}, {}};
    return {Case::defaultSourceIsMonitor, {}, {}};
}

AudioCapture::Opening PulseAudioCapture::startSystemAudio(Handlers handlers) {
    // The monitor hears everything the default output plays, our own sounds included.
    return opening(QStringLiteral("@DEFAULT_MONITOR@"), std::move(handlers));
}

AudioCapture::Opening PulseAudioCapture::startMicrophone(const std::optional<QString>& deviceID,
                                                         Handlers handlers) {
    const auto source = microphone(deviceID);
    if (!source) {
        Opening none;
        none.failure = missingMicrophone();
        return none;
    }
    return opening(*source, std::move(handlers));
}
