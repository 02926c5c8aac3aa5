#pragma once
#include "platform/RawEnum.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

class QObject;

// The launch log: every start of the program appends its stages, timings, header
// and environment to "launch.log" in the Logs folder, and records in
// "launch-state.json" how far it got; crashes, uncaught exceptions and kills are
// written there too. Static operations and process-wide state only.
class LaunchDiagnostics {
public:
    LaunchDiagnostics() = delete;

    // How far one run of the program got; stored as "launch-state.json".
    struct SessionState {
        enum class Phase { launching, running, exited };

        Phase phase = Phase::launching;
        QString stage;
        QString version;
        QString build;
        // Dates are seconds since 2001-01-01 00:00:00 UTC.
        double startedAt = 0;
        double updatedAt = 0;
        qint64 failedLaunches = 0;

        bool operator==(const SessionState&) const = default;

        QByteArray encoded() const;
        // None unless every key is there with a value of its kind.
        static std::optional<SessionState> decoded(const QByteArray& json);
    };

    static constexpr qint64 rotationThresholdBytes = 1'048'576;
    static constexpr qint64 sessionByteBudget = 8'388'608;
    static constexpr double slowThresholdSeconds = 0.02;
    // Seconds between the Unix epoch and the reference date of stored dates.
    static constexpr double referenceDateOffset = 978'307'200;

    // Starts diagnostics; the first statement of the process. Idempotent.
    static void begin();
    // Marks the start of a named start-up stage.
    static void stage(const QString& name);
    // Appends one time-stamped line to the log and to standard error; any thread.
    static void log(const QString& message);
    static void log(const QString& tag, const QString& message);

    // Runs the body and logs a slow record when it took more than 20 ms.
    template <typename Body> static auto measure(const QString& label, Body&& body) -> decltype(body());
    // A stage whose body is timed; logs ok or FAIL and passes the body's exception on.
    template <typename Body> static auto step(const QString& label, Body&& body) -> decltype(body());
    static QString describe(const std::exception& error);
    static QString describe(std::exception_ptr error);

    // Start-up has finished: log line, launch record, environment inventory (which names
    // the interface's string table as `localization` describes it).
    static void launchDidFinish(const QString& localization);
    // The program is about to end normally.
    static void willTerminate();
    // From now on SIGTERM, SIGINT and SIGHUP are recorded as a kill in the log and then
    // call `quit` on the context's thread, so that the program ends normally and writes
    // what is pending; the signal handlers only write a byte to a pipe. Until this is
    // called, and again once the context is gone, a kill is recorded and ends the process.
    static void quitOnTerminationSignals(QObject* context, std::function<void()> quit);

    // The current activity, shown when the process crashes or is killed.
    static void breadcrumb(const QString& text);
    // Crashes on purpose as "TOVRA_CRASH_TEST" asks ("segv", "abort", "overflow", "exception", "fatal").
    static void runCrashTestIfRequested();

    static QString directory();
    static QString logURL();

    static std::optional<SessionState> previousSession();
    static qint64 consecutiveFailedLaunches();
    static bool isSafeMode();
    static QString currentStage();

    // Tests: forget this process's diagnostics (closing the log) and use another folder.
    static void resetForTesting(const QString& directory);
    // Tests: replace the uptime clock (seconds); none restores the system's.
    static void setClockForTesting(std::function<double()> clock);
    static void setSessionBytesForTesting(qint64 bytes);
    static QByteArray breadcrumbForTesting();

private:
    static double uptime();
    static void logMeasured(const QString& label, double startedAt);
    static void logStepSucceeded(const QString& label, double startedAt);
    static void logStepFailed(const QString& label, double startedAt, const QString& description);
};

inline constexpr std::array<std::pair<LaunchDiagnostics::SessionState::Phase, const char*>, 3>
rawValueTable(LaunchDiagnostics::SessionState::Phase) {
    using Phase = LaunchDiagnostics::SessionState::Phase;
    return {{{Phase::launching, "launching"}, {Phase::running, "running"}, {Phase::exited, "exited"}}};
}

template <typename Body>
auto LaunchDiagnostics::measure(const QString& label, Body&& body) -> decltype(body()) {
    breadcrumb(label);
    const double startedAt = uptime();
    if constexpr (std::is_void_v<decltype(body())>) {
        body();
        logMeasured(label, startedAt);
    } else {
        auto result = body();
        logMeasured(label, startedAt);
        return result;
    }
}

template <typename Body> auto LaunchDiagnostics::step(const QString& label, Body&& body) -> decltype(body()) {
    stage(label);
    const double startedAt = uptime();
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            logStepSucceeded(label, startedAt);
        } else {
            auto result = body();
            logStepSucceeded(label, startedAt);
            return result;
        }
    } catch (...) {
        logStepFailed(label, startedAt, describe(std::current_exception()));
        throw;
    }
}
