#include "DiagTestSupport.h"
#include "diagnostics/LaunchDiagnosticsState.h"

#include "platform/BuildInfo.h"
#include "platform/fake/FakeRunningApplications.h"
#include "shared/build/BuildTarget.h"
#include "support/FaultInjection.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStorageInfo>
#include <QTest>

using SessionState = LaunchDiagnostics::SessionState;
using Phase = SessionState::Phase;

namespace {

QByteArray record(const QString& phase, const QString& stage, qint64 failed, const QString& build,
                  const QString& dropKey = {}) {
    QJsonObject object{{"phase", phase},
                       {"stage", stage},
                       {"version", BuildInfo::version()},
                       {"build", build},
                       {"startedAt", 700000000.25},
                       {"updatedAt", 700000010.5},
                       {"failedLaunches", failed}};
    object.remove(dropKey);
    return QJsonDocument(object).toJson();
}

SessionState storedRecord(const FreshLaunchLog& log) {
    const auto state = SessionState::decoded(log.read(QStringLiteral("launch-state.json")));
    return state.value_or(SessionState{Phase::exited, QStringLiteral("unreadable"), {}, {}, 0, 0, -1});
}

// Removes every TOVRA_ variable for the life of the object.
class CleanEnvironment {
public:
    CleanEnvironment() {
        for (const QString& entry : QProcessEnvironment::systemEnvironment().keys())
            if (entry.startsWith(QLatin1String("TOVRA_")))
                qunsetenv(entry.toUtf8().constData());
    }
    ~CleanEnvironment() {
        qunsetenv("TOVRA_SAFE_MODE");
        qunsetenv("TOVRA_AX_DEBUG");
    }
};

} // namespace

class TestSessionState : public QObject {
    Q_OBJECT
private slots:
    void previousRecord_data();
    void previousRecord();
    void recordFollowsTheRun();
    void failedRecordWriteKeepsThePreviousRecord_data();
    void failedRecordWriteKeepsThePreviousRecord();
    void codingRoundTrip();
    void safeMode_data();
    void safeMode();
    void headerRows();
    void otherInstancesListsOnlyOtherCopies();
    void environmentInventory();
    void freeDiskOfAnUnreadableVolume();
};

void TestSessionState::previousRecord_data() {
    const QString build = BuildInfo::buildNumber();
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");
    const QString none =
        QStringLiteral("lastSession: none (first run with diagnostics, or logs were cleared)");
    const QString same = QStringLiteral("upgrade    : none (same version as last run)");
    const QString upgradePrefix = QStringLiteral("UPGRADE    : ");
    QTest::newRow("no record") << QByteArray() << qint64(0) << QStringList{none}
                               << QStringList{same, upgradePrefix};
    QTest::newRow("not json") << QByteArray("{phase") << qint64(0) << QStringList{none} << QStringList{same};
    QTest::newRow("unknown phase") << record("crashed", "x", 0, build) << qint64(0) << QStringList{none}
                                   << QStringList{same};
    QTest::newRow("no failedLaunches") << record("running", "x", 0, build, "failedLaunches") << qint64(0)
                                       << QStringList{none} << QStringList{same};
    QTest::newRow("launching twice failed")
        << record("launching", "QApplication.exec", 2, build) << qint64(3)
        << QStringList{same,
                       "lastSession: phase=launching stage=QApplication.exec startedAt=2023-03-08T20:26:40Z "
                       "updatedAt=2023-03-08T20:26:50Z",
                       "CRITICAL   : the previous LAUNCH never completed — it died during stage "
                       "'QApplication.exec'",
                       "failedRuns : 3 consecutive launches never finished"}
        << QStringList{none, "NOTE       : "};
    QTest::newRow("running")
        << record("running", "running", 0, build) << qint64(0)
        << QStringList{same,
                       "NOTE       : the previous session never quit cleanly (crash, kill -9 "
                       "or killall) — see the previous session's tail above",
                       "failedRuns : 0 consecutive launches never finished"}
        << QStringList{"CRITICAL"};
    QTest::newRow("exited") << record("exited", "terminated", 0, build) << qint64(0)
                            << QStringList{same, "lastSession: phase=exited stage=terminated"}
                            << QStringList{"CRITICAL", "NOTE       : "};
    QTest::newRow("other build") << record("exited", "terminated", 0, "0") << qint64(0)
                                 << QStringList{upgradePrefix + BuildInfo::version() + " (build 0) -> " +
                                                BuildInfo::version() + " (build " + build + ")"}
                                 << QStringList{same};
}

void TestSessionState::previousRecord() {
    QFETCH(QByteArray, stored);
    QFETCH(qint64, count);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    FreshLaunchLog log;
    if (!stored.isEmpty())
        log.write(QStringLiteral("launch-state.json"), stored);
    LaunchDiagnostics::begin();
    QCOMPARE(LaunchDiagnostics::consecutiveFailedLaunches(), count);
    QCOMPARE(LaunchDiagnostics::previousSession().has_value(),
             expected.constFirst() != absent.value(0) &&
                 !expected.constFirst().startsWith("lastSession: none"));

    const QString header = QString::fromUtf8(log.read());
    for (const QString& text : expected)
        QVERIFY2(header.contains(text), qPrintable(text));
    for (const QString& text : absent)
        QVERIFY2(!header.contains(text), qPrintable(text));

    const SessionState first = storedRecord(log);
    QCOMPARE(first.phase, Phase::launching);
    QCOMPARE(first.stage, QStringLiteral("begin"));
    QCOMPARE(first.failedLaunches, count);
}

void TestSessionState::recordFollowsTheRun() {
    FreshLaunchLog log;
    FakeClock clock(50.0);
    log.write(QStringLiteral("launch-state.json"), record("launching", "begin", 4, BuildInfo::buildNumber()));
    LaunchDiagnostics::begin();
    QCOMPARE(storedRecord(log).failedLaunches, 5);

    clock.now = 110.0;
    LaunchDiagnostics::stage(QStringLiteral("brenza: finishing launch"));
    SessionState state = storedRecord(log);
    QCOMPARE(state.phase, Phase::launching);
    QCOMPARE(state.stage, QStringLiteral("brenza: finishing launch"));
    QCOMPARE(state.failedLaunches, 5);
    QCOMPARE(state.version, BuildInfo::version());
    QCOMPARE(state.build, BuildInfo::buildNumber());
    // Start is the wall-clock moment of begin(), a minute before this write.
    QVERIFY(qAbs(state.updatedAt - state.startedAt - 60.0) < 0.001);
    const double nowSinceReference =
        QDateTime::currentSecsSinceEpoch() - LaunchDiagnostics::referenceDateOffset;
    QVERIFY(qAbs(state.updatedAt - nowSinceReference) < 5);

    LaunchDiagnostics::launchDidFinish(QStringLiteral("en (system)"));
    state = storedRecord(log);
    QCOMPARE(state.phase, Phase::running);
    QCOMPARE(state.stage, QStringLiteral("running"));
    QCOMPARE(state.failedLaunches, 0);
    QCOMPARE(LaunchDiagnostics::consecutiveFailedLaunches(), 0);
    QCOMPARE(LaunchDiagnostics::currentStage(), QStringLiteral("running"));
    QVERIFY(messages(log.read()).contains(QStringLiteral("launch complete in 60000.0ms")));

    LaunchDiagnostics::stage(QStringLiteral("late"));
    QCOMPARE(storedRecord(log).phase, Phase::launching);
    QCOMPARE(storedRecord(log).failedLaunches, 0);

    LaunchDiagnostics::willTerminate();
    state = storedRecord(log);
    QCOMPARE(state.phase, Phase::exited);
    QCOMPARE(state.stage, QStringLiteral("terminated"));
    QVERIFY(messages(log.read()).contains(QStringLiteral("quitting — clean exit")));
    // The inventory started above is logged before the next row begins.
    QTRY_VERIFY(!messages(log.read()).filter(QStringLiteral("[env] localizationTable = ")).isEmpty());
}

void TestSessionState::failedRecordWriteKeepsThePreviousRecord_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("read-only folder") << "read-only";
    QTest::newRow("full file system") << "full";
}

void TestSessionState::failedRecordWriteKeepsThePreviousRecord() {
    QFETCH(QString, fault);
    FreshLaunchLog log;
    LaunchDiagnostics::begin();
    LaunchDiagnostics::stage(QStringLiteral("before"));
    const QByteArray before = log.read(QStringLiteral("launch-state.json"));
    QCOMPARE(SessionState::decoded(before)->stage, QStringLiteral("before"));
    // A long stage name makes a longer record: none of it fits below the cap.
    const QString stage(500, 's');
    {
        std::optional<ReadOnlyFolder> readOnly;
        std::optional<FileSizeLimit> limit;
        if (fault == "read-only") {
            readOnly.emplace(log.folder());
            if (!readOnly->isReadOnly())
                QSKIP("the folder could not be made read-only for this user");
        } else {
            limit.emplace(before.size());
        }
        LaunchDiagnostics::stage(stage);
    }
    QCOMPARE(log.read(QStringLiteral("launch-state.json")), before);
    QCOMPARE(QDir(log.folder()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"launch-state.json", "launch.log"}));
    // The log itself lives on the full disk too; a read-only folder still lets it grow.
    if (fault == "read-only")
        QCOMPARE(messages(log.read())
                     .filter(QStringLiteral("could not write ") + log.folder() +
                             QStringLiteral("/launch-state.json ("))
                     .size(),
                 1);
    // The next write, with the fault gone, goes through.
    LaunchDiagnostics::stage(QStringLiteral("after"));
    QCOMPARE(storedRecord(log).stage, QStringLiteral("after"));
}

void TestSessionState::codingRoundTrip() {
    const SessionState state{Phase::running,
                             QStringLiteral("running"),
                             QStringLiteral("2.4.1"),
                             QStringLiteral("318"),
                             760000000.125,
                             760000042.5,
                             0};
    const QJsonObject object = QJsonDocument::fromJson(state.encoded()).object();
    QCOMPARE(object.keys().size(), 7);
    QCOMPARE(object.value("phase").toString(), QStringLiteral("running"));
    QCOMPARE(object.value("startedAt").toDouble(), 760000000.125);
    QVERIFY(!state.encoded().contains('\n'));
    QCOMPARE(SessionState::decoded(state.encoded()), state);
    // A count must be a whole number.
    QVERIFY(!SessionState::decoded(
        record("running", "x", 0, "1").replace("\"failedLaunches\": 0", "\"failedLaunches\": 0.5")));
    QVERIFY(!SessionState::decoded("[]"));
}

void TestSessionState::safeMode_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("isSet");
    QTest::addColumn<bool>("safe");
    QTest::newRow("unset") << QByteArray() << false << false;
    QTest::newRow("one") << QByteArray("1") << true << true;
    QTest::newRow("word true") << QByteArray("true") << true << false;
    QTest::newRow("zero") << QByteArray("0") << true << false;
    QTest::newRow("empty") << QByteArray("") << true << false;
    QTest::newRow("one with space") << QByteArray("1 ") << true << false;
}

void TestSessionState::safeMode() {
    QFETCH(QByteArray, value);
    QFETCH(bool, isSet);
    QFETCH(bool, safe);
    CleanEnvironment clean;
    if (isSet)
        qputenv("TOVRA_SAFE_MODE", value);
    FreshLaunchLog log;
    LaunchDiagnostics::begin();
    QCOMPARE(LaunchDiagnostics::isSafeMode(), safe);
    QVERIFY(messages(log.read()).contains(QStringLiteral("safeMode   : ") + (safe ? "true" : "false")));
}

void TestSessionState::headerRows() {
    CleanEnvironment clean;
    {
        FreshLaunchLog log;
        LaunchDiagnostics::begin();
        const QByteArray text = log.read();
        QVERIFY(text.startsWith("\n" + QByteArray(78, '=') + "\n"));
        const QStringList lines = messages(text);
        QVERIFY(lines.constFirst().startsWith(QStringLiteral("Tovra launch — ")));
        QVERIFY(text.contains("Z\n" + QByteArray(78, '-') + "\n"));
        QVERIFY(lines.contains(QStringLiteral("env        : no TOVRA_* variables")));
        QVERIFY(lines.contains(QStringLiteral("app        : Brenza ") + BuildInfo::version() + " (build " +
                               BuildInfo::buildNumber() + ")"));
        QVERIFY(lines.contains(QStringLiteral("appID      : app.tovra.brenza")));
        QVERIFY(lines.contains(QStringLiteral("sandboxed  : false")));
        // Only facts with a Linux meaning.
        QVERIFY(lines.filter(QRegularExpression("^(quarantine|translocated)")).isEmpty());
        QVERIFY(lines.filter(QRegularExpression("^os         : .+")).size() == 1);
        QVERIFY(lines.contains(QStringLiteral("otherInstances: none")));
        QVERIFY(lines.filter(QRegularExpression("^pid        : \\d+  uid=\\d+  euid=\\d+$")).size() == 1);
        QVERIFY(
            lines.filter(QRegularExpression("^launchDelay: \\d+\\.\\dms from process start to begin\\(\\)$"))
                .size() == 1);
        QVERIFY(lines.filter(QRegularExpression("^hardware   : .+  cpus=\\d+  ram=\\d+MB$")).size() == 1);
        QVERIFY(lines.filter(QRegularExpression("^arch       : \\w+$")).size() == 1);
        // Nothing follows the header's closing rule until the first stage.
        QVERIFY(text.endsWith("\n" + QByteArray(78, '-') + "\n"));
    }
    qputenv("TOVRA_SAFE_MODE", "1");
    qputenv("TOVRA_AX_DEBUG", "yes");
    FreshLaunchLog log;
    LaunchDiagnostics::begin();
    QVERIFY(messages(log.read())
                .contains(QStringLiteral(
                    "env        : [\"TOVRA_AX_DEBUG\": \"yes\", \"TOVRA_SAFE_MODE\": \"1\"]")));
}

void TestSessionState::otherInstancesListsOnlyOtherCopies() {
    FreshLaunchLog log;
    log.applications().applications = {
        {QStringLiteral("app.tovra.brenza"), QCoreApplication::applicationPid(),
         QStringLiteral("/opt/brenza")},
        {QStringLiteral("app.tovra.brenza"), 4242, QStringLiteral("/home/me/old brenza")},
        {QStringLiteral("app.tovra.brenza"), 4343, std::nullopt},
        {QStringLiteral("app.tovra"), 4444, QStringLiteral("/opt/tovra")}};
    LaunchDiagnostics::begin();
    QVERIFY(
        messages(log.read())
            .contains(QStringLiteral("otherInstances: pid=4242 path=/home/me/old brenza; pid=4343 path=?")));
}

void TestSessionState::environmentInventory() {
    FreshLaunchLog log;
    log.access().accessibility = true;
    const QString support = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/app.tovra.Tovra");
    QDir().mkpath(support + QStringLiteral("/thumbs"));
    QFile(support + QStringLiteral("/thumbs/a.png")).open(QIODevice::WriteOnly);
    QFile(support + QStringLiteral("/thumbs/b.png")).open(QIODevice::WriteOnly);
    QFile sqlite(support + QStringLiteral("/Tovra.sqlite"));
    QVERIFY(sqlite.open(QIODevice::WriteOnly));
    sqlite.write(QByteArray(2000, 'x'));
    sqlite.close();

    LaunchDiagnostics::begin();
    LaunchDiagnostics::launchDidFinish(QStringLiteral("en (system)"));
    QTRY_VERIFY(messages(log.read()).filter(QStringLiteral("[env] screens = ")).size() == 1);

    const QStringList env = messages(log.read()).filter(QRegularExpression("^\\[env\\] "));
    const QStringList expectedStart = {
        "[env] buildTarget = brenza-direct", "[env] sandboxed = false",
        "[env] supportDir = " + support,     "[env] Tovra.sqlite = 2.0 kB",
        "[env] Tovra.sqlite-wal = missing",  "[env] Tovra.sqlite-shm = missing",
        "[env] thumbs/ = 2 entries",         "[env] attachments/ = missing"};
    QCOMPARE(env.mid(0, expectedStart.size()), expectedStart);
    QVERIFY(env.filter(QStringLiteral("[env] localizationTable = ")).size() == 1);
    QVERIFY(env.filter(QStringLiteral("[env] freeDisk = ")).size() == 1);
    QVERIFY(env.contains(QStringLiteral("[env] accessibilityTrusted = true")));
    QVERIFY(env.contains(QStringLiteral("[env] screenRecordingGranted = false")));
}

void TestSessionState::freeDiskOfAnUnreadableVolume() {
    // No volume answers for a path that does not exist, as in a chroot without a mount table.
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("never/created"));
    QVERIFY(!QStorageInfo(missing).isValid());
    QCOMPARE(LaunchDiagnosticsDetail::freeDiskText(missing), QStringLiteral("unknown"));
    // A real folder reads a size: the volume itself is asked, which needs no mount table.
    const QString free = LaunchDiagnosticsDetail::freeDiskText(folder.path());
    QVERIFY2(free != QStringLiteral("unknown") && free.endsWith(QLatin1String("B")), qPrintable(free));
}

QTEST_MAIN(TestSessionState)
#include "tst_SessionState.moc"
