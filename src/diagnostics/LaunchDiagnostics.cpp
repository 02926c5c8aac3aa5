#include "diagnostics/LaunchDiagnostics.h"

#include "diagnostics/LaunchDiagnosticsState.h"
#include "platform/ProcessFacts.h"
#include "platform/StandardFolders.h"
#include "shared/build/BuildTarget.h"
#include "shared/services/ServiceLog.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <cxxabi.h>
#include <fcntl.h>
#include <memory>
#include <system_error>
#include <typeinfo>
#include <unistd.h>

using namespace LaunchDiagnosticsDetail;

std::atomic<int> LaunchDiagnosticsDetail::logFD{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handlers read the log descriptor");

namespace {

const QByteArray budgetNotice = "\n*** log budget exhausted for this session ***\n";

// "yyyy-MM-dd HH:mm:ss.SSS" in local time, made without Qt so that lines written
// from exit hooks do not touch Qt's already destroyed globals.
QByteArray localTimestamp() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  int(now.tv_nsec / 1'000'000));
    return text;
}

QString demangled(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : mangled);
}

// The last component of a qualified name, ignoring "::" inside template arguments.
QString unqualified(const QString& name) {
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i + 1 < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (depth == 0 && c == ':' && name.at(i + 1) == ':')
            start = i + 2;
    }
    return name.mid(start);
}

QString computeDirectory() {
    return StandardFolders::logs(BuildTarget::current().displayName());
}

} // namespace

LaunchDiagnosticsDetail::State& LaunchDiagnosticsDetail::state() {
    static State* const instance = [] {
        auto* s = new State;
        s->directory = computeDirectory();
        return s;
    }();
    return *instance;
}

void LaunchDiagnosticsDetail::writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        size -= size_t(n);
    }
}

void LaunchDiagnosticsDetail::writeLine(const QByteArray& bytes) {
    State& s = state();
    std::lock_guard guard(s.lock);
    const int fd = logFD.load();
    if (fd >= 0 && s.sessionBytes < LaunchDiagnostics::sessionByteBudget) {
        s.sessionBytes += bytes.size();
        writeAll(fd, bytes.constData(), size_t(bytes.size()));
        if (s.sessionBytes >= LaunchDiagnostics::sessionByteBudget)
            writeAll(fd, budgetNotice.constData(), size_t(budgetNotice.size()));
    }
    writeAll(STDERR_FILENO, bytes.constData(), size_t(bytes.size()));
}

QString LaunchDiagnosticsDetail::millisecondsText(double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1fms", seconds * 1000.0);
    return QString::fromLatin1(text);
}

QString LaunchDiagnosticsDetail::isoDate(double secondsSinceEpoch) {
    const time_t whole = time_t(secondsSinceEpoch);
    tm utc{};
    ::gmtime_r(&whole, &utc);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return QString::fromLatin1(text);
}

double LaunchDiagnosticsDetail::wallClockNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double LaunchDiagnostics::uptime() {
    return LaunchDiagnosticsDetail::uptime();
}

double LaunchDiagnosticsDetail::uptime() {
    std::function<double()> clock;
    {
        State& s = state();
        std::lock_guard guard(s.lock);
        clock = s.clock;
    }
    return clock ? clock() : ProcessFacts::systemUptime();
}

QString LaunchDiagnostics::directory() {
    State& s = state();
    std::lock_guard guard(s.lock);
    return s.directory;
}

QString LaunchDiagnostics::logURL() {
    return directory() + QStringLiteral("/launch.log");
}

void LaunchDiagnostics::begin() {
    const double now = uptime();
    State& s = state();
    {
        std::lock_guard guard(s.lock);
        if (s.didBegin)
            return;
        s.didBegin = true;
        s.beganAt = now;
        s.stageStartedAt = now;
    }
    // The shared services log through here from now on.
    ServiceLog::setWriter([](const QString& message) { LaunchDiagnostics::log(message); });

    const QString folder = directory();
    QDir().mkpath(folder);
    const QString logPath = logURL();
    const QFileInfo logInfo(logPath);
    if (logInfo.exists() && logInfo.size() > rotationThresholdBytes) {
        const QString previous = folder + QStringLiteral("/launch.log.1");
        QFile::remove(previous);
        QFile::rename(logPath, previous);
    }
    // Close-on-exec: programs we start must not inherit the log.
    const int fd =
        ::open(QFile::encodeName(logPath).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    logFD.store(fd);

    installCrashHandlers();
    installExceptionAndExitHooks();
    readPreviousRecord();
    readSafeMode();
    writeHeader();
    writeRecord(SessionState::Phase::launching, QStringLiteral("begin"));
}

void LaunchDiagnostics::log(const QString& message) {
    const double now = uptime();
    double beganAt = 0;
    {
        State& s = state();
        std::lock_guard guard(s.lock);
        beganAt = s.beganAt;
    }
    char offset[64];
    std::snprintf(offset, sizeof offset, " [+%7.1fms] ", (now - beganAt) * 1000.0);
    QByteArray line = localTimestamp();
    line += offset;
    line += message.toUtf8();
    line += '\n';
    writeLine(line);
}

void LaunchDiagnostics::log(const QString& tag, const QString& message) {
    log('[' + tag + QStringLiteral("] ") + message);
}

void LaunchDiagnostics::stage(const QString& name) {
    const double now = uptime();
    double elapsed = 0;
    QString previous;
    {
        State& s = state();
        std::lock_guard guard(s.lock);
        elapsed = now - s.stageStartedAt;
        previous = s.currentStage;
        s.currentStage = name;
        s.stageStartedAt = now;
    }
    breadcrumb(name);
    log(QStringLiteral("stage: ") + name + QStringLiteral("  (previous ") + previous +
        QStringLiteral(" took ") + millisecondsText(elapsed) + ')');
    writeRecord(SessionState::Phase::launching, name);
}

void LaunchDiagnostics::logMeasured(const QString& label, double startedAt) {
    const double elapsed = uptime() - startedAt;
    if (elapsed > slowThresholdSeconds)
        log(QStringLiteral("  slow ") + label + QStringLiteral(" (") + millisecondsText(elapsed) + ')');
}

void LaunchDiagnostics::logStepSucceeded(const QString& label, double startedAt) {
    log(QStringLiteral("  ok  ") + label + QStringLiteral(" (") + millisecondsText(uptime() - startedAt) +
        ')');
}

void LaunchDiagnostics::logStepFailed(const QString& label, double startedAt, const QString& description) {
    log(QStringLiteral("  FAIL ") + label + QStringLiteral(" (") + millisecondsText(uptime() - startedAt) +
        QStringLiteral("): ") + description);
}

QString LaunchDiagnostics::describe(const std::exception& error) {
    const QString typeName = demangled(typeid(error).name());
    QString domain = typeName;
    int code = 1;
    if (const auto* systemError = dynamic_cast<const std::system_error*>(&error)) {
        domain = QString::fromUtf8(systemError->code().category().name());
        code = systemError->code().value();
    }
    return unqualified(typeName) + QStringLiteral(": ") + QString::fromUtf8(error.what()) +
           QStringLiteral(" [domain=") + domain + QStringLiteral(" code=") + QString::number(code) + ']';
}

QString LaunchDiagnostics::describe(std::exception_ptr error) {
    if (!error)
        return QStringLiteral("unknown: (no exception) [domain=unknown code=1]");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return describe(e);
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        const QString typeName = type ? demangled(type->name()) : QStringLiteral("unknown");
        return unqualified(typeName) + QStringLiteral(": (no description) [domain=") + typeName +
               QStringLiteral(" code=1]");
    }
}

void LaunchDiagnostics::launchDidFinish(const QString& localization) {
    const double now = uptime();
    breadcrumb(QStringLiteral("running"));
    double beganAt = 0;
    {
        State& s = state();
        std::lock_guard guard(s.lock);
        s.currentStage = QStringLiteral("running");
        beganAt = s.beganAt;
    }
    log(QStringLiteral("launch complete in ") + millisecondsText(now - beganAt));
    state().consecutiveFailedLaunches = 0;
    writeRecord(SessionState::Phase::running, QStringLiteral("running"));
    startEnvironmentInventory(localization);
}

void LaunchDiagnostics::willTerminate() {
    int signal = 0;
    {
        State& s = state();
        std::lock_guard guard(s.lock);
        signal = s.quitSignal;
    }
    log(QStringLiteral("quitting — clean exit"));
    writeRecord(SessionState::Phase::exited,
                signal != 0 ? QStringLiteral("killed by signal ") + QString::number(signal)
                            : QStringLiteral("terminated"));
}

std::optional<LaunchDiagnostics::SessionState> LaunchDiagnostics::previousSession() {
    return state().previousSession;
}
qint64 LaunchDiagnostics::consecutiveFailedLaunches() {
    return state().consecutiveFailedLaunches;
}
bool LaunchDiagnostics::isSafeMode() {
    return state().isSafeMode;
}

QString LaunchDiagnostics::currentStage() {
    State& s = state();
    std::lock_guard guard(s.lock);
    return s.currentStage;
}

void LaunchDiagnostics::resetForTesting(const QString& folder) {
    State& s = state();
    std::lock_guard guard(s.lock);
    const int fd = logFD.exchange(-1);
    if (fd >= 0)
        ::close(fd);
    s.didBegin = false;
    s.beganAt = 0;
    s.stageStartedAt = 0;
    s.currentStage = QStringLiteral("begin");
    s.sessionBytes = 0;
    s.directory = folder;
    s.previousSession.reset();
    s.consecutiveFailedLaunches = 0;
    s.isSafeMode = false;
    s.quitSignal = 0;
}

void LaunchDiagnostics::setClockForTesting(std::function<double()> clock) {
    State& s = state();
    std::lock_guard guard(s.lock);
    s.clock = std::move(clock);
}

void LaunchDiagnostics::setSessionBytesForTesting(qint64 bytes) {
    State& s = state();
    std::lock_guard guard(s.lock);
    s.sessionBytes = bytes;
}
