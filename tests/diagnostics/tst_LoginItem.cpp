#include "diagnostics/AppVersion.h"
#include "diagnostics/ApplicationInfo.h"
#include "diagnostics/LaunchAtLoginController.h"
#include "platform/PlatformServices.h"
#include "platform/fake/FakeLoginItem.h"
#include "platform/linux/XdgAutostartLoginItem.h"
#include "support/FaultInjection.h"
#include "support/ScopedBackend.h"
#include "support/ScopedOverrides.h"

#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(LoginItem::Status)

namespace {

// Installs a fake login item for one test.
using ScopedLoginItem = ScopedBackend<LoginItem, FakeLoginItem>;

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestLoginItem : public QObject {
    Q_OBJECT
private slots:
    void versionText_data();
    void versionText();
    void autostartEntryRoundTrip_data();
    void autostartEntryRoundTrip();
    void failedRegistrationKeepsThePreviousEntry_data();
    void failedRegistrationKeepsThePreviousEntry();
    void execValueQuoting_data();
    void execValueQuoting();
    void entryOfAnotherInstallationIsNotOurs();
    void disabledEntryNeedsApproval();
    void defaultEntryPathFollowsConfigHome();
    void applyCallsTheServiceOnlyWhenNeeded_data();
    void applyCallsTheServiceOnlyWhenNeeded();
    void applyFailureIsOnlyLogged();
    void buildFolderNeverRegisters();
    void buildFolderOfAnExecutable();
    void entryNamesTheInstalledProgram();
};

void TestLoginItem::versionText_data() {
    const QString dash(QChar(0x2014));
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("build");
    QTest::addColumn<QString>("text");
    QTest::newRow("both") << "2.4.1"
                          << "318"
                          << "2.4.1 (318)";
    QTest::newRow("no build") << "2.4.1" << QString() << "2.4.1 (" + dash + ")";
    QTest::newRow("no version") << QString() << "318" << dash + " (318)";
    QTest::newRow("neither") << QString() << QString() << dash + " (" + dash + ")";
}

void TestLoginItem::versionText() {
    QFETCH(QString, version);
    QFETCH(QString, build);
    QFETCH(QString, text);
    QCOMPARE(AppVersion::displayString(version, build), text);
    const ApplicationInfo info = ApplicationInfo::current();
    QCOMPARE(AppVersion::displayString(), info.version + " (" + info.buildNumber + ")");
}

void TestLoginItem::autostartEntryRoundTrip_data() {
    QTest::addColumn<QString>("executableName");
    QTest::newRow("plain") << "brenza";
    QTest::newRow("spaces") << "My Apps/Brenza Beta/brenza";
    QTest::newRow("shell characters") << "we\"ird $HOME `x` 100%/back\\slash/brenza";
}

void TestLoginItem::autostartEntryRoundTrip() {
    QFETCH(QString, executableName);
    QTemporaryDir root;
    const QString executable = root.filePath(executableName);
    QVERIFY(QDir().mkpath(QFileInfo(executable).absolutePath()));
    QFile(executable).open(QIODevice::WriteOnly);
    const QString entry = root.filePath("config/autostart/app.tovra.brenza.desktop");
    XdgAutostartLoginItem item(entry, executable, "Brenza");

    QCOMPARE(item.status(), LoginItem::Status::notRegistered);
    item.registerItem();
    QCOMPARE(item.status(), LoginItem::Status::enabled);
    const QByteArray content = readAll(entry);
    QVERIFY(content.startsWith("[Desktop Entry]\nType=Application\nName=Brenza\nExec=\""));
    const QString exec = QString::fromUtf8(content).section("\nExec=", 1).section('\n', 0, 0);
    QCOMPARE(XdgAutostartLoginItem::programOfExecValue(exec), executable);

    item.unregisterItem();
    QVERIFY(!QFile::exists(entry));
    QCOMPARE(item.status(), LoginItem::Status::notRegistered);
    item.unregisterItem(); // nothing left to remove is no failure
}

void TestLoginItem::failedRegistrationKeepsThePreviousEntry_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("read-only folder") << "read-only";
    QTest::newRow("full file system") << "full";
}

void TestLoginItem::failedRegistrationKeepsThePreviousEntry() {
    QFETCH(QString, fault);
    QTemporaryDir root;
    const QString folder = root.filePath("config/autostart");
    const QString entry = folder + "/app.tovra.brenza.desktop";
    XdgAutostartLoginItem(entry, root.filePath("brenza"), "Brenza").registerItem();
    const QByteArray before = readAll(entry);
    QVERIFY(!before.isEmpty());
    // A longer path makes a longer entry: none of it fits below the cap.
    XdgAutostartLoginItem moved(entry, root.filePath(QString(200, 'd') + "/brenza"), "Brenza");
    {
        std::optional<ReadOnlyFolder> readOnly;
        std::optional<FileSizeLimit> limit;
        if (fault == "read-only") {
            readOnly.emplace(folder);
            if (!readOnly->isReadOnly())
                QSKIP("the folder could not be made read-only for this user");
        } else {
            limit.emplace(before.size());
        }
        QVERIFY_THROWS_EXCEPTION(LoginItem::Error, moved.registerItem());
    }
    QCOMPARE(readAll(entry), before);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"app.tovra.brenza.desktop"});
}

void TestLoginItem::execValueQuoting_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "/usr/bin/brenza"
                           << R"("/usr/bin/brenza")";
    QTest::newRow("spaces") << "/opt/My Apps/brenza"
                            << R"("/opt/My Apps/brenza")";
    QTest::newRow("quote") << "/opt/a\"b"
                           << R"("/opt/a\\"b")";
    QTest::newRow("dollar and backtick") << "/opt/$x`y"
                                         << R"("/opt/\\$x\\`y")";
    QTest::newRow("backslash") << "/opt/a\\b"
                               << R"("/opt/a\\\\b")";
    QTest::newRow("percent") << "/opt/100%"
                             << R"("/opt/100%%")";
}

void TestLoginItem::execValueQuoting() {
    QFETCH(QString, path);
    QFETCH(QString, value);
    QCOMPARE(XdgAutostartLoginItem::execValue(path), value);
    QCOMPARE(XdgAutostartLoginItem::programOfExecValue(value), path);
}

void TestLoginItem::entryOfAnotherInstallationIsNotOurs() {
    QTemporaryDir root;
    const QString entry = root.filePath("app.tovra.brenza.desktop");
    QFile file(entry);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nExec=\"/old/place/brenza\"\n");
    file.close();
    XdgAutostartLoginItem item(entry, QCoreApplication::applicationFilePath(), "Brenza");
    QCOMPARE(item.status(), LoginItem::Status::notRegistered);
    XdgAutostartLoginItem lost(entry, std::nullopt, "Brenza");
    QCOMPARE(lost.status(), LoginItem::Status::notFound);
    QVERIFY_THROWS_EXCEPTION(LoginItem::Error, lost.registerItem());
}

void TestLoginItem::disabledEntryNeedsApproval() {
    QTemporaryDir root;
    const QString entry = root.filePath("app.tovra.brenza.desktop");
    const QString executable = QCoreApplication::applicationFilePath();
    QFile file(entry);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nExec=" + XdgAutostartLoginItem::execValue(executable).toUtf8() +
               "\nHidden=true\n");
    file.close();
    QCOMPARE(XdgAutostartLoginItem(entry, executable, "Brenza").status(),
             LoginItem::Status::requiresApproval);
}

void TestLoginItem::defaultEntryPathFollowsConfigHome() {
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/cfg home");
    QCOMPARE(XdgAutostartLoginItem::defaultEntryPath("app.tovra.brenza"),
             QStringLiteral("/tmp/cfg home/autostart/app.tovra.brenza.desktop"));
    qputenv("XDG_CONFIG_HOME", "relative/ignored");
    QCOMPARE(XdgAutostartLoginItem::defaultEntryPath("app.tovra.brenza"),
             QDir::homePath() + QStringLiteral("/.config/autostart/app.tovra.brenza.desktop"));
    qputenv("XDG_CONFIG_HOME", saved);
}

void TestLoginItem::applyCallsTheServiceOnlyWhenNeeded_data() {
    QTest::addColumn<LoginItem::Status>("status");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QStringList>("calls");
    using S = LoginItem::Status;
    QTest::newRow("on, not registered") << S::notRegistered << true << QStringList{"register"};
    QTest::newRow("on, already enabled") << S::enabled << true << QStringList{};
    QTest::newRow("on, needs approval") << S::requiresApproval << true << QStringList{"register"};
    QTest::newRow("on, not found") << S::notFound << true << QStringList{"register"};
    QTest::newRow("off, enabled") << S::enabled << false << QStringList{"unregister"};
    QTest::newRow("off, needs approval") << S::requiresApproval << false << QStringList{};
    QTest::newRow("off, not registered") << S::notRegistered << false << QStringList{};
}

void TestLoginItem::applyCallsTheServiceOnlyWhenNeeded() {
    QFETCH(LoginItem::Status, status);
    QFETCH(bool, enabled);
    QFETCH(QStringList, calls);
    ScopedLoginItem item;
    item->currentStatus = status;
    LaunchAtLoginController::apply(enabled, std::nullopt);
    LaunchAtLoginController::apply(enabled, std::nullopt);
    QCOMPARE(item->calls, calls); // the second call finds the item as it should be
}

void TestLoginItem::applyFailureIsOnlyLogged() {
    ScopedLoginItem item;
    ScopedSystemLog log;
    item->failure = "read-only file system %s";
    LaunchAtLoginController::apply(true, std::nullopt);
    QCOMPARE(log.lines(),
             QStringList{"[Tovra] launch at login update failed enabled=true: read-only file system %s"});
    QCOMPARE(item->currentStatus, LoginItem::Status::notRegistered);
}

void TestLoginItem::buildFolderNeverRegisters() {
    // This test runs from its build folder, as a developer's brenza does.
    QVERIFY(ApplicationInfo::buildFolder());
    ScopedLoginItem item;
    ScopedSystemLog log;
    LaunchAtLoginController::apply(true);
    LaunchAtLoginController::apply(true, QStringLiteral("/home/dev/brenza/build"));
    QCOMPARE(item->calls, QStringList());
    QCOMPARE(log.lines().size(), 2);
    QCOMPARE(log.lines().constLast(),
             QStringLiteral("[Tovra] launch at login not registered: started from the build folder "
                            "/home/dev/brenza/build; only an installed brenza registers itself"));
    // Switching it off still removes an entry an installed copy left.
    item->currentStatus = LoginItem::Status::enabled;
    LaunchAtLoginController::apply(false, QStringLiteral("/home/dev/brenza/build"));
    QCOMPARE(item->calls, QStringList{"unregister"});
}

void TestLoginItem::buildFolderOfAnExecutable() {
    QTemporaryDir root;
    QVERIFY(QDir().mkpath(root.filePath("build/src/app")));
    QFile(root.filePath("build/CMakeCache.txt")).open(QIODevice::WriteOnly);
    QCOMPARE(ApplicationInfo::buildFolderOf(root.filePath("build/src/app/brenza")), root.filePath("build"));
    QCOMPARE(ApplicationInfo::buildFolderOf(root.filePath("usr/bin/brenza")), std::nullopt);
    QCOMPARE(ApplicationInfo::buildFolderOf(QCoreApplication::applicationFilePath()),
             ApplicationInfo::buildFolder());
}

void TestLoginItem::entryNamesTheInstalledProgram() {
    QTemporaryDir root;
    const auto makeProgram = [&](const QString& relative) {
        const QString path = root.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.setPermissions(file.permissions() | QFile::ExeOwner);
        return path;
    };
    const QString build = root.filePath("build");
    const QString built = makeProgram("build/bin/brenza");
    const QString onPath = makeProgram("opt/bin/brenza");
    const QString prefix = root.filePath("usr/local/bin/brenza");
    const QStringList path{QFileInfo(built).absolutePath(), QFileInfo(onPath).absolutePath()};

    // Not installed under the prefix: the first brenza on the search path outside the build folder.
    QCOMPARE(XdgAutostartLoginItem::installedProgram(prefix, build, path), onPath);
    QCOMPARE(XdgAutostartLoginItem::installedProgram(prefix, build, {QFileInfo(built).absolutePath()}),
             std::nullopt);
    QCOMPARE(XdgAutostartLoginItem::installedProgram(built, build, {QFileInfo(built).absolutePath()}),
             std::nullopt);
    makeProgram("usr/local/bin/brenza");
    QCOMPARE(XdgAutostartLoginItem::installedProgram(prefix, build, path), prefix);

    // The entry starts that program.
    const QString entry = root.filePath("autostart/app.tovra.brenza.desktop");
    XdgAutostartLoginItem item(entry, XdgAutostartLoginItem::installedProgram(prefix, build, path), "Brenza");
    item.registerItem();
    const QString exec = QString::fromUtf8(readAll(entry)).section("\nExec=", 1).section('\n', 0, 0);
    QCOMPARE(XdgAutostartLoginItem::programOfExecValue(exec), prefix);
}

QTEST_GUILESS_MAIN(TestLoginItem)
#include "tst_LoginItem.moc"
