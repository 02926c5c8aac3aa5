#pragma once
#include <QString>
#include <optional>

// Console lines of three areas, each behind its own prefix so that one area's
// lines can be filtered. Shared by the product family.
namespace TovraLog {

// What a description of a running program needs to know about it.
struct RunningAppFacts {
    std::optional<QString> localizedName;
    std::optional<QString> applicationID;
    qint64 processIdentifier = 0;
    bool isActive = false;
    bool isTerminated = false;

    bool operator==(const RunningAppFacts&) const = default;
};

void paste(const QString& message);
void key(const QString& message);
void app(const QString& message);

// "Name (identifier) pid=N active=B terminated=B", or "nil" for no program.
QString runningAppDescription(const std::optional<RunningAppFacts>& app);

} // namespace TovraLog
