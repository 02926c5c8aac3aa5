#include "recording/engine/RecordingError.h"

#include "shared/localization/Localization.h"

RecordingError::RecordingError(Case errorCase, std::optional<QString> carried)
    : case_(errorCase), carried_(std::move(carried)), what_(errorDescription().toUtf8()) {}

QString RecordingError::errorDescription() const {
    if (case_ == Case::temporaryFolderUnusable)
        return QStringLiteral("the temporary folder %1 cannot be used").arg(carried_.value_or(QString()));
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
    case Case::temporaryFolderUnusable:
        break;
    }
    return {};
}

QString RecordingError::localizedDescription() const {
    QString text;
    switch (case_) {
    case Case::writerFailed:
        text = L(QStringLiteral("record.error.writerFailed"));
        break;
    case Case::displayNotFound:
        text = L(QStringLiteral("record.error.displayNotFound"));
        break;
    case Case::windowNotFound:
        text = L(QStringLiteral("record.error.windowNotFound"));
        break;
    case Case::writerSetupFailed:
        text = L(QStringLiteral("record.error.writerSetupFailed"));
        break;
    case Case::noFramesCaptured:
        text = L(QStringLiteral("record.error.noFramesCaptured"));
        break;
    case Case::noAudioCaptured:
        text = L(QStringLiteral("record.error.noAudioCaptured"));
        break;
    case Case::temporaryFolderUnusable:
        return L(QStringLiteral("record.error.temporaryFolderUnusable"), carried_.value_or(QString()));
    }
    return carried_ ? L(QStringLiteral("record.error.withDetail"), text, *carried_) : text;
}
