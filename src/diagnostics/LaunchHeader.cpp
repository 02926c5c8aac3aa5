// The launch log's header, written by begin(), and the environment inventory,
// written after start-up has finished.
#include "diagnostics/ApplicationInfo.h"
#include "diagnostics/LaunchDiagnosticsState.h"
#include "diagnostics/PrintedForm.h"
#include "diagnostics/TovraSystemPermission.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/ProcessFacts.h"
#include "platform/RunningApplications.h"
#include "platform/StandardFolders.h"
#include "platform/SystemLocale.h"
#include "shared/build/BuildTarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QProcessEnvironment>
#include <QScreen>
#include <QSocketNotifier>
#include <QSysInfo>

#include <array>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>
#include <thread>
#include <unistd.h>

using namespace LaunchDiagnosticsDetail;
using SessionState = LaunchDiagnostics::SessionState;

namespace {

void raw(const QByteArray& text) {
    writeLine(text);
}
void line(const QString& text) {
    LaunchDiagnostics::log(text);
}
QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString referenceDateText(double secondsSinceReference) {
    return isoDate(secondsSinceReference + LaunchDiagnostics::referenceDateOffset);
}

QString tovraVariables() {
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QVariantMap variables;
    for (const QString& name : environment.keys())
        if (name.startsWith(QLatin1String("TOVRA_")))
            variables.insert(name, environment.value(name));
    return variables.isEmpty() ? QStringLiteral("no TOVRA_* variables") : printedDictionary(variables);
}

QString otherInstances() {
    const auto identifier = ApplicationInfo::current().identifier;
    if (!identifier)
        return QStringLiteral("unknown");
    QStringList others;
    const qint64 ownPid = ProcessFacts::processIdentifier();
    for (const RunningApplication& app : Platform::runningApplications().instancesOf(*identifier))
        if (app.processIdentifier != ownPid)
            others.append(QStringLiteral("pid=") + QString::number(app.processIdentifier) +
                          QStringLiteral(" path=") + app.bundlePath.value_or(QStringLiteral("?")));
    return others.isEmpty() ? QStringLiteral("none") : others.join(QStringLiteral("; "));
}

constexpr const char* databaseFiles[] = {"Tovra.sqlite", "Tovra.sqlite-wal", "Tovra.sqlite-shm"};
constexpr const char* dataFolders[] = {"thumbs", "attachments"};

QString orUnknown(const QString& text) {
    return text.isEmpty() ? QStringLiteral("?") : text;
}

void writePreviousRun(const ApplicationInfo& info) {
    const std::optional<SessionState>& previous = LaunchDiagnostics::previousSession();
    if (!previous) {
        line(QStringLiteral("lastSession: none (first run with diagnostics, or logs were cleared)"));
        return;
    }
    const QString version = orUnknown(info.version);
    const QString build = orUnknown(info.buildNumber);
    if (previous->version == version && previous->build == build)
        line(QStringLiteral("upgrade    : none (same version as last run)"));
    else
        line(QStringLiteral("UPGRADE    : ") + previous->version + QStringLiteral(" (build ") +
             previous->build + QStringLiteral(") -> ") + version + QStringLiteral(" (build ") + build + ')');
    line(QStringLiteral("lastSession: phase=") + toRawValue(previous->phase) + QStringLiteral(" stage=") +
         previous->stage + QStringLiteral(" startedAt=") + referenceDateText(previous->startedAt) +
         QStringLiteral(" updatedAt=") + referenceDateText(previous->updatedAt));
    switch (previous->phase) {
    case SessionState::Phase::launching:
        line(QStringLiteral("CRITICAL   : the previous LAUNCH never completed — it died during stage '") +
             previous->stage + '\'');
        break;
    case SessionState::Phase::running:
        line(QStringLiteral("NOTE       : the previous session never quit cleanly (crash, kill -9 "
                            "or killall) — see the previous session's tail above"));
        break;
    case SessionState::Phase::exited:
        break;
    }
}

QString byteCount(qint64 bytes) {
    return QLocale::system().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString screensText() {
    QStringList entries;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        for (const QScreen* screen : QGuiApplication::screens()) {
            QString scale = QString::number(screen->devicePixelRatio(), 'g', 6);
            if (!scale.contains('.'))
                scale += QStringLiteral(".0");
            const QRect frame = screen->geometry();
            entries.append(QString::number(frame.width()) + 'x' + QString::number(frame.height()) + '@' +
                           scale + 'x');
        }
    }
    return entries.join(QStringLiteral(", "));
}

void logInventoryOnMainThread() {
    // A program that quit before the inventory came this far has no platform to ask.
    if (!Platform::hasServices())
        return;
    const QString env = QStringLiteral("[env] ");
    line(env + QStringLiteral("accessibilityTrusted = ") +
         boolText(isGranted(TovraSystemPermission::accessibility)));
    line(env + QStringLiteral("screenRecordingGranted = ") +
         boolText(isGranted(TovraSystemPermission::screenRecording)));
    line(env + QStringLiteral("screens = ") + screensText());
}

// What the inventory reads of the file system off the main thread. Read with system calls
// and plain C++ only: the process may end while it runs (Qt's X11 connection calls exit()
// when the server goes), and exit() takes down Qt's globals under a thread that still uses
// them. Formatting and logging wait for the main thread.
struct FileFacts {
    std::string support;
    std::string home;
    // Sizes of the database files; none for a missing one.
    std::array<std::optional<long long>, std::size(databaseFiles)> databases;
    // Entries of the folders; none for a missing or unreadable one.
    std::array<std::optional<long long>, std::size(dataFolders)> folders;
    std::optional<long long> freeBytes;
};

// Asked of the volume itself: containers and fresh chroots often have no mount table.
std::optional<long long> availableBytes(const std::string& path) {
    struct statvfs volume {};
    if (::statvfs(path.c_str(), &volume) != 0)
        return std::nullopt;
    return static_cast<long long>(volume.f_bavail) * static_cast<long long>(volume.f_frsize);
}

void readFileFacts(FileFacts& facts) {
    for (size_t i = 0; i < std::size(databaseFiles); ++i) {
        struct stat status {};
        const std::string path = facts.support + '/' + databaseFiles[i];
        if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            facts.databases[i] = static_cast<long long>(status.st_size);
    }
    for (size_t i = 0; i < std::size(dataFolders); ++i) {
        const std::string path = facts.support + '/' + dataFolders[i];
        DIR* folder = ::opendir(path.c_str());
        if (!folder)
            continue;
        long long entries = 0;
        while (const dirent* entry = ::readdir(folder))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                ++entries;
        ::closedir(folder);
        facts.folders[i] = entries;
    }
    facts.freeBytes = availableBytes(facts.home);
}

void logFileFacts(const FileFacts& facts, const QString& localization) {
    const QString env = QStringLiteral("[env] ");
    line(env + QStringLiteral("buildTarget = ") + BuildTarget::current().name());
    line(env + QStringLiteral("sandboxed = ") +
         boolText(QString::fromStdString(facts.home).contains(QLatin1String("/Containers/"))));
    line(env + QStringLiteral("supportDir = ") + QString::fromStdString(facts.support));
    for (size_t i = 0; i < std::size(databaseFiles); ++i)
        line(env + QLatin1String(databaseFiles[i]) + QStringLiteral(" = ") +
             (facts.databases[i] ? byteCount(*facts.databases[i]) : QStringLiteral("missing")));
    for (size_t i = 0; i < std::size(dataFolders); ++i)
        line(env + QLatin1String(dataFolders[i]) + QStringLiteral("/ = ") +
             (facts.folders[i] ? QString::number(*facts.folders[i]) + QStringLiteral(" entries")
                               : QStringLiteral("missing")));
    line(env + QStringLiteral("freeDisk = ") +
         (facts.freeBytes ? byteCount(*facts.freeBytes) : QStringLiteral("unknown")));
    line(env + QStringLiteral("localizationTable = ") + localization);
    // Permission states and screens belong to the main thread.
    logInventoryOnMainThread();
}

} // namespace

QString LaunchDiagnosticsDetail::freeDiskText(const QString& path) {
    const std::optional<long long> bytes = availableBytes(path.toStdString());
    return bytes ? byteCount(*bytes) : QStringLiteral("unknown");
}

void LaunchDiagnosticsDetail::writeHeader() {
    const ApplicationInfo info = ApplicationInfo::current();
    const QString rule(78, '=');
    const QString thinRule(78, '-');
    raw("\n");
    raw(rule.toLatin1() + '\n');
    line(QStringLiteral("Tovra launch — ") + isoDate(wallClockNow()));
    raw(thinRule.toLatin1() + '\n');
    line(QStringLiteral("app        : ") + orUnknown(info.name) + ' ' + orUnknown(info.version) +
         QStringLiteral(" (build ") + orUnknown(info.buildNumber) + ')');
    line(QStringLiteral("appID      : ") + info.identifier.value_or(QStringLiteral("nil")));
    const QString bundlePath = ApplicationInfo::executableFolder();
    line(QStringLiteral("bundlePath : ") + bundlePath);
    line(QStringLiteral("executable : ") + ApplicationInfo::executablePath().value_or(QStringLiteral("nil")));
    line(QStringLiteral("pid        : ") + QString::number(ProcessFacts::processIdentifier()) +
         QStringLiteral("  uid=") + QString::number(ProcessFacts::userIdentifier()) +
         QStringLiteral("  euid=") + QString::number(ProcessFacts::effectiveUserIdentifier()));
    line(QStringLiteral("arch       : ") + QSysInfo::buildCpuArchitecture());
    line(QStringLiteral("os         : ") + ProcessFacts::operatingSystemVersion());
    line(QStringLiteral("hardware   : ") + ProcessFacts::hardwareModel().value_or(QStringLiteral("?")) +
         QStringLiteral("  cpus=") + QString::number(ProcessFacts::processorCount()) +
         QStringLiteral("  ram=") + QString::number(ProcessFacts::physicalMemoryBytes() / 1'048'576) +
         QStringLiteral("MB"));
    line(QStringLiteral("locale     : ") + QLocale::system().name() + QStringLiteral("  preferred=") +
         Platform::systemLocale().preferredLanguages().mid(0, 3).join(','));
    const std::optional<double> started = ProcessFacts::processStartUptime();
    const double delay = started ? ProcessFacts::systemUptime() - *started : 0.0;
    line(QStringLiteral("launchDelay: ") + millisecondsText(delay) +
         QStringLiteral(" from process start to begin()"));
    writePreviousRun(info);
    line(QStringLiteral("failedRuns : ") + QString::number(LaunchDiagnostics::consecutiveFailedLaunches()) +
         QStringLiteral(" consecutive launches never finished"));
    line(QStringLiteral("safeMode   : ") + boolText(LaunchDiagnostics::isSafeMode()));
    line(QStringLiteral("sandboxed  : ") + boolText(qEnvironmentVariableIsSet("APP_SANDBOX_CONTAINER_ID")));
    line(QStringLiteral("env        : ") + tovraVariables());
    line(QStringLiteral("otherInstances: ") + otherInstances());
    raw(thinRule.toLatin1() + '\n');
}

void LaunchDiagnosticsDetail::startEnvironmentInventory(const QString& localization) {
    auto facts = std::make_shared<FileFacts>();
    // The product family's shared data folder, named the same in every product.
    facts->support = StandardFolders::applicationSupport(QStringLiteral("app.tovra.Tovra")).toStdString();
    facts->home = QDir::homePath().toStdString();
    QCoreApplication* app = QCoreApplication::instance();
    int ends[2] = {-1, -1};
    if (!app || ::pipe2(ends, O_CLOEXEC) != 0) {
        readFileFacts(*facts);
        logFileFacts(*facts, localization);
        return;
    }
    // Off the main thread, as folder listings and the disk query may be slow. The reader
    // closes its end of the pipe when done, which wakes the main thread; a program that
    // quit meanwhile has dropped the notifier, and nothing is logged.
    auto* finished = new QSocketNotifier(ends[0], QSocketNotifier::Read, app);
    QObject::connect(finished, &QSocketNotifier::activated, app, [finished, facts, localization] {
        finished->setEnabled(false);
        finished->deleteLater();
        logFileFacts(*facts, localization);
    });
    QObject::connect(finished, &QObject::destroyed, [read = ends[0]] { ::close(read); });
    try {
        std::thread([facts, write = ends[1]] {
            readFileFacts(*facts);
            ::close(write);
        }).detach();
    } catch (const std::system_error&) {
        readFileFacts(*facts);
        ::close(ends[1]);
    }
}
