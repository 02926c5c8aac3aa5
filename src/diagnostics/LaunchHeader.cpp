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
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStorageInfo>
#include <QSysInfo>
#include <QThreadPool>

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

// `localization` is read on the main thread: it reaches the platform services, which the
// program may already have taken down by the time this job runs.
void logEnvironmentInventory(const QString& localization) {
    const QString env = QStringLiteral("[env] ");
    line(env + QStringLiteral("buildTarget = ") + BuildTarget::current().name());
    line(env + QStringLiteral("sandboxed = ") +
         boolText(QDir::homePath().contains(QLatin1String("/Containers/"))));
    // The product family's shared data folder, named the same in every product.
    const QString support = StandardFolders::applicationSupport(QStringLiteral("app.tovra.Tovra"));
    line(env + QStringLiteral("supportDir = ") + support);
    for (const char* name : {"Tovra.sqlite", "Tovra.sqlite-wal", "Tovra.sqlite-shm"}) {
        const QFileInfo file(support + '/' + QLatin1String(name));
        line(env + QLatin1String(name) + QStringLiteral(" = ") +
             (file.isFile() ? byteCount(file.size()) : QStringLiteral("missing")));
    }
    for (const char* name : {"thumbs", "attachments"}) {
        const QDir folder(support + '/' + QLatin1String(name));
        const bool listable = folder.exists() && folder.isReadable();
        const qsizetype entries =
            listable ? folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                           .size()
                     : 0;
        line(env + QLatin1String(name) + QStringLiteral("/ = ") +
             (listable ? QString::number(entries) + QStringLiteral(" entries") : QStringLiteral("missing")));
    }
    line(env + QStringLiteral("freeDisk = ") + freeDiskText(QDir::homePath()));
    line(env + QStringLiteral("localizationTable = ") + localization);

    // Permission states and screens belong to the main thread.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &logInventoryOnMainThread, Qt::QueuedConnection);
}

} // namespace

QString LaunchDiagnosticsDetail::freeDiskText(const QString& path) {
    // Containers and fresh chroots often have no mount table to read: the row stays.
    const QStorageInfo volume(path);
    if (!volume.isValid() || volume.bytesAvailable() < 0)
        return QStringLiteral("unknown");
    return byteCount(volume.bytesAvailable());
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
    // Off the main thread: folder listings and the disk query may be slow.
    QThreadPool::globalInstance()->start([localization] { logEnvironmentInventory(localization); });
}
