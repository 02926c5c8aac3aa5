#include "recording/engine/RecordingError.h"

RecordingError::RecordingError(Case errorCase, std::optional<QString> carried)
    : case_(errorCase), carried_(std::move(carried)), what_(errorDescription().toUtf8()) {}

QString RecordingError::errorDescription() const {
    if (carried_)
        return *carried_;
    switch (case_) {
    case Case::writerFailed:
        return QStringLiteral("Video writing failed");
    case Case::displayNotFound:
        return QStringLiteral("Display not found");
    case Case::windowNotFound:
        return QStringLiteral("Window not found");
    case Case::writerSetupFailed:
        return QStringLiteral("Could not configure the video writer");
    case Case::noFramesCaptured:
        return QStringLiteral("No frames were captured");
    case Case::noAudioCaptured:
        return QStringLiteral("No audio was captured");
    }
    return {};
}
