#pragma once
// Process-wide state shared by the source files of LaunchDiagnostics.
#include "diagnostics/LaunchDiagnostics.h"

#include <atomic>
#include <mutex>

namespace LaunchDiagnosticsDetail {

struct State {
    std::mutex lock; // guards the fields below and every write of a line
    bool didBegin = false;
    double beganAt = 0;
    double stageStartedAt = 0;
    QString currentStage = QStringLiteral("begin");
    qint64 sessionBytes = 0;
    std::function<double()> clock;
    QString directory;
    // Written only by begin() and launchDidFinish() on the main thread.
    std::optional<LaunchDiagnostics::SessionState> previousSession;
    qint64 consecutiveFailedLaunches = 0;
    bool isSafeMode = false;
    // The termination signal the program is quitting for; 0 when none.
    int quitSignal = 0;
};

// Lives for the whole process and is never destroyed, so that exit hooks can still log.
State& state();

// The open launch log, -1 when closed; read by the signal handlers.
extern std::atomic<int> logFD;

// Writes the bytes to the log within the budget, and always to standard error.
void writeLine(const QByteArray& bytes);
// Writes all bytes to a descriptor, retrying short writes. Async-signal-safe.
void writeAll(int fd, const char* data, size_t size);

QString millisecondsText(double seconds);  // "%.1fms"
QString isoDate(double secondsSinceEpoch); // "2024-05-01T12:00:00Z"
double wallClockNow();                     // seconds since the Unix epoch
double uptime();                           // the system's uptime, or the tests' clock

void writeRecord(LaunchDiagnostics::SessionState::Phase phase, const QString& stage);
void readPreviousRecord();
void readSafeMode();
void installCrashHandlers();
void installExceptionAndExitHooks();
void writeHeader();
// The free space of the volume holding the path, "unknown" when it cannot be read.
QString freeDiskText(const QString& path);
void startEnvironmentInventory(const QString& localization);

} // namespace LaunchDiagnosticsDetail
