#pragma once
#include <QString>

// Why sound could not be captured, or stopped being: what went wrong, with the sound
// server's own words for it when it gave any. Those who show it to a person put it in the
// interface language; the log reads logText().
struct AudioCaptureFailure {
    enum class Case {
        // No sound server answers (none runs, or it cannot be reached).
        noSoundServer,
        // The server took too long to answer.
        serverDidNotAnswer,
        // The server has no microphone.
        noInputDevice,
        // The server's default source is an output's monitor, which is no microphone.
        defaultSourceIsMonitor,
        // The sound library could not set itself up (its main loop or connection).
        soundLibraryFailed,
        // The server would not record the source.
        recordingRefused,
        // The connection to the server broke while recording.
        serverWentAway,
        // The server ended the recording.
        recordingEnded
    };

    Case failureCase = Case::noSoundServer;
    // The sound library's own text for the error; empty when it gave none.
    QString detail;
    // The source asked for, when the failure concerns one; for the log.
    QString source;

    bool operator==(const AudioCaptureFailure&) const = default;

    // In English, for developers reading the log.
    QString logText() const;
};
