#include "platform/PlatformServices.h"
#include "platform/fake/FakeLoginItem.h"
#include "platform/linux/XdgAutostartLoginItem.h"
#include "shared/diagnostics/AppVersion.h"
#include "shared/diagnostics/LaunchAtLoginController.h"
#include "support/ScopedBackend.h"
#include "support/ScopedOverrides.h"

#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(LoginItem::Status)
Q_DECLARE_METATYPE(std::optional<QVariantMap>)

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
    void execValueQuoting_data();
    void execValueQuoting();
    void entryOfAnotherInstallationIsNotOurs();
    void disabledEntryNeedsApproval();
    void defaultEntryPathFollowsConfigHome();
    void applyCallsTheServiceOnlyWhenNeeded_data();
    void applyCallsTheServiceOnlyWhenNeeded();
    void applyFailureIsOnlyLogged();
};

void TestLoginItem::versionText_data() {
    const QString dash(QChar(0x2014));
    QTest::addColumn<std::optional<QVariantMap>>("info");
    QTest::addColumn<QString>("text");
    QTest::newRow("both") << std::optional<QVariantMap>(QVariantMap{{"CFBundleShortVersionString", "2.4.1"},
                                                                    {"CFBundleVersion", "318"}})
                          << "2.4.1 (318)";
    QTest::newRow("no build") << std::optional<QVariantMap>(
                                     QVariantMap{{"CFBundleShortVersionString", "2.4.1"}})
                              << "2.4.1 (" + dash + ")";
    QTest::newRow("build not text") << std::optional<QVariantMap>(QVariantMap{
                                           {"CFBundleShortVersionString", "2.4.1"}, {"CFBundleVersion", 318}})
                                    << "2.4.1 (" + dash + ")";
    QTest::newRow("no dictionary") << std::optional<QVariantMap>() << dash + " (" + dash + ")";
}

void TestLoginItem::versionText() {
    QFETCH(std::optional<QVariantMap>, info);
    QFETCH(QString, text);
    QCOMPARE(AppVersion::displayString(info), text);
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
    LaunchAtLoginController::apply(enabled);
    LaunchAtLoginController::apply(enabled);
    QCOMPARE(item->calls, calls); // the second call finds the item as it should be
}

void TestLoginItem::applyFailureIsOnlyLogged() {
    ScopedLoginItem item;
    ScopedSystemLog log;
    item->failure = "read-only file system %s";
    LaunchAtLoginController::apply(true);
    QCOMPARE(log.lines(),
             QStringList{"[Tovra] launch at login update failed enabled=true: read-only file system %s"});
    QCOMPARE(item->currentStatus, LoginItem::Status::notRegistered);
}

QTEST_GUILESS_MAIN(TestLoginItem)
#include "tst_diag_LoginItem.moc"
