#pragma once
#include <QString>
#include <optional>
#include <utility>

// What became of a capture file: the path written, or the folder it was meant for and the
// system's reason it could not be written there (either may be empty when not known).
struct CaptureFileOutcome {
    std::optional<QString> path;
    QString folder;
    QString reason;
    // A writer that knows no more than the path, or that there is none.
    CaptureFileOutcome(std::optional<QString> written = std::nullopt) : path(std::move(written)) {}
    static CaptureFileOutcome failed(QString folder, QString reason) {
        CaptureFileOutcome outcome;
        outcome.folder = std::move(folder);
        outcome.reason = std::move(reason);
        return outcome;
    }
    bool operator==(const CaptureFileOutcome&) const = default;
};
