#include "recording/audio/AudioCaptureFailureText.h"

#include "shared/localization/Localization.h"

namespace {

QString key(AudioCaptureFailure::Case failureCase) {
    using Case = AudioCaptureFailure::Case;
    switch (failureCase) {
    case Case::noSoundServer:
        return QStringLiteral("audio.failure.noSoundServer");
    case Case::serverDidNotAnswer:
        return QStringLiteral("audio.failure.serverDidNotAnswer");
    case Case::noInputDevice:
        return QStringLiteral("audio.failure.noInputDevice");
    case Case::defaultSourceIsMonitor:
        return QStringLiteral("audio.failure.defaultSourceIsMonitor");
    case Case::soundLibraryFailed:
        return QStringLiteral("audio.failure.soundLibraryFailed");
    case Case::recordingRefused:
        return QStringLiteral("audio.failure.recordingRefused");
    case Case::serverWentAway:
        return QStringLiteral("audio.failure.serverWentAway");
    case Case::recordingEnded:
        return QStringLiteral("audio.failure.recordingEnded");
    }
    return QStringLiteral("audio.failure.soundLibraryFailed");
}

} // namespace

QString audioCaptureFailureText(const AudioCaptureFailure& failure) {
    const QString reason = L(key(failure.failureCase));
    if (failure.detail.isEmpty())
        return reason;
    return L(QStringLiteral("audio.failure.withDetail"), reason, failure.detail);
}
