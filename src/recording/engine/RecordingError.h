#pragma once
#include <QString>
#include <exception>
#include <optional>

// The error of the screen-recording pipeline (writer, capture engine, remux, audio mixer)
// and of the audio-only recording. Each case reads a fixed English text for the log unless
// it carries the description of what failed; a person reads it in the interface language.
class RecordingError : public std::exception {
public:
    enum class Case {
        writerFailed,
        displayNotFound,
        windowNotFound,
        writerSetupFailed,
        noFramesCaptured,
        noAudioCaptured,
        // The temporary folder cannot hold the recording; carries the folder.
        temporaryFolderUnusable
    };

    explicit RecordingError(Case errorCase, std::optional<QString> carried = std::nullopt);
    // Writing failed, with the underlying failure's own text when there is one.
    static RecordingError writerFailed(std::optional<QString> carried = std::nullopt) {
        return RecordingError(Case::writerFailed, std::move(carried));
    }

    Case errorCase() const { return case_; }
    // The description of what failed, if the thrower knew it.
    const std::optional<QString>& carriedDescription() const { return carried_; }
    // For the log.
    QString errorDescription() const;
    // For a person: the case in the interface language, with the carried description of
    // what failed (the backend's own words) after it.
    QString localizedDescription() const;
    const char* what() const noexcept override { return what_.constData(); }

    bool operator==(const RecordingError& other) const {
        return case_ == other.case_ && carried_ == other.carried_;
    }

private:
    Case case_;
    std::optional<QString> carried_;
    QByteArray what_;
};
