#include "platform/AudioCaptureFailure.h"

QString AudioCaptureFailure::logText() const {
    QString text;
    switch (failureCase) {
    case Case::noSoundServer:
        text =
            QStringLiteral("no sound server reachable (PulseAudio, or PipeWire with its PulseAudio service)");
        break;
    case Case::serverDidNotAnswer:
        text = QStringLiteral("the sound server did not answer");
        break;
    case Case::noInputDevice:
        text = QStringLiteral("no input device: the sound server has no microphone");
        break;
    case Case::defaultSourceIsMonitor:
        text =
            QStringLiteral("no microphone chosen: the sound server's default source is an output's monitor");
        break;
    case Case::soundLibraryFailed:
        text = QStringLiteral("the PulseAudio client could not start");
        break;
    case Case::recordingRefused:
        text = QStringLiteral("the sound server refused to record");
        break;
    case Case::serverWentAway:
        text = QStringLiteral("the sound server went");
        break;
    case Case::recordingEnded:
        text = QStringLiteral("the sound server ended the recording");
        break;
    }
    if (!source.isEmpty())
        text += QStringLiteral(" (source %1)").arg(source);
    if (!detail.isEmpty())
        text += QStringLiteral(": ") + detail;
    return text;
}
