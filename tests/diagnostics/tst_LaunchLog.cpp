#include "DiagTestSupport.h"

#include <QRegularExpression>
#include <QTest>
#include <fcntl.h>
#include <system_error>

namespace {

struct MarkedError : std::runtime_error {
    explicit MarkedError(int mark) : std::runtime_error("disk full"), mark(mark) {}
    int mark;
};

} // namespace

class TestLaunchLog : public QObject {
    Q_OBJECT
private slots:
    void rotationAtStart_data();
    void rotationAtStart();
    void budgetKeepsLaterLinesOnStandardError();
    void secondBeginChangesNothing();
    void lineFormatAndFirstStage();
    void logWithTag();
    void measureWritesOnlySlowBodies_data();
    void measureWritesOnlySlowBodies();
    void stepRecordsSuccessAndPassesFailureOn();
    void describe_data();
    void describe();
    void logFileIsCloseOnExec();
};

void TestLaunchLog::rotationAtStart_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("rotated");
    QTest::newRow("empty") << qint64(0) << false;
    QTest::newRow("exactly 1 MiB") << qint64(1'048'576) << false;
    QTest::newRow("one byte more") << qint64(1'048'577) << true;
}

void TestLaunchLog::rotationAtStart() {
    QFETCH(qint64, size);
    QFETCH(bool, rotated);
    FreshLaunchLog log;
    const QByteArray old(size, 'x');
    log.write(QStringLiteral("launch.log"), old);
    log.write(QStringLiteral("launch.log.1"), "older generation\n");
    LaunchDiagnostics::begin();
    const QByteArray current = log.read();
    if (rotated) {
        QCOMPARE(log.read(QStringLiteral("launch.log.1")), old);
        QVERIFY(!current.startsWith('x'));
    } else {
        QCOMPARE(log.read(QStringLiteral("launch.log.1")), QByteArray("older generation\n"));
        QVERIFY(current.startsWith(old));
    }
    QVERIFY(current.contains("Tovra launch — "));
}

void TestLaunchLog::budgetKeepsLaterLinesOnStandardError() {
    FreshLaunchLog log;
    LaunchDiagnostics::begin();
    const qint64 before = log.read().size();
    LaunchDiagnostics::setSessionBytesForTesting(8'388'600);
    StderrCapture stderrCapture;
    LaunchDiagnostics::log(QStringLiteral("crosses the budget"));
    LaunchDiagnostics::log(QStringLiteral("only on standard error"));
    const QByteArray err = stderrCapture.text();
    const QByteArray file = log.read().mid(before);

    QVERIFY(file.contains("crosses the budget\n"));
    QVERIFY(file.endsWith("crosses the budget\n\n*** log budget exhausted for this session ***\n"));
    QVERIFY(!file.contains("only on standard error"));
    QVERIFY(err.contains("crosses the budget\n"));
    QVERIFY(err.contains("only on standard error\n"));
    QVERIFY(!err.contains("budget exhausted"));
}

void TestLaunchLog::secondBeginChangesNothing() {
    FreshLaunchLog log;
    LaunchDiagnostics::begin();
    const QByteArray logged = log.read();
    const QByteArray record = log.read(QStringLiteral("launch-state.json"));
    LaunchDiagnostics::begin();
    QCOMPARE(log.read(), logged);
    QCOMPARE(log.read(QStringLiteral("launch-state.json")), record);
}

void TestLaunchLog::lineFormatAndFirstStage() {
    FreshLaunchLog log;
    FakeClock clock(100.0);
    LaunchDiagnostics::begin();
    clock.now = 100.0125;
    LaunchDiagnostics::stage(QStringLiteral("QApplication.construct"));
    clock.now = 101.5;
    LaunchDiagnostics::stage(QStringLiteral("QApplication.exec"));

    const QStringList lines = QString::fromUtf8(log.read()).split('\n');
    const QRegularExpression format(
        QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[\+ {0,6}\d+\.\dms\] (.*)$)"));
    QStringList stages;
    for (const QString& line : lines) {
        if (line.contains(QLatin1String("stage: ")))
            stages.append(line);
    }
    QCOMPARE(stages.size(), 2);
    QVERIFY2(format.match(stages[0]).hasMatch(), qPrintable(stages[0]));
    QVERIFY(stages[0].contains(
        QLatin1String(" [+   12.5ms] stage: QApplication.construct  (previous begin took 12.5ms)")));
    QVERIFY(stages[1].contains(QLatin1String(
        " [+ 1500.0ms] stage: QApplication.exec  (previous QApplication.construct took 1487.5ms)")));
    QCOMPARE(LaunchDiagnostics::breadcrumbForTesting(), QByteArray("QApplication.exec"));
}

void TestLaunchLog::logWithTag() {
    FreshLaunchLog log;
    LaunchDiagnostics::begin();
    // Percent signs are data, never a format.
    LaunchDiagnostics::log(QStringLiteral("hotkey"), QStringLiteral("registered %@ %d %s"));
    QVERIFY(messages(log.read()).contains(QStringLiteral("[hotkey] registered %@ %d %s")));
}

void TestLaunchLog::measureWritesOnlySlowBodies_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("record");
    QTest::newRow("instant") << 0.0 << QString();
    QTest::newRow("exactly 20 ms") << 0.02 << QString();
    QTest::newRow("25 ms") << 0.025 << QStringLiteral("  slow decode (25.0ms)");
}

void TestLaunchLog::measureWritesOnlySlowBodies() {
    QFETCH(double, seconds);
    QFETCH(QString, record);
    FreshLaunchLog log;
    FakeClock clock(0.0);
    LaunchDiagnostics::begin();
    const int result = LaunchDiagnostics::measure(QStringLiteral("decode"), [&] {
        clock.now += seconds;
        return 42;
    });
    QCOMPARE(result, 42);
    QCOMPARE(LaunchDiagnostics::breadcrumbForTesting(), QByteArray("decode"));
    const QStringList slow = messages(log.read()).filter(QStringLiteral("slow"));
    QCOMPARE(slow, record.isEmpty() ? QStringList() : QStringList{record});
}

void TestLaunchLog::stepRecordsSuccessAndPassesFailureOn() {
    FreshLaunchLog log;
    FakeClock clock(10.0);
    LaunchDiagnostics::begin();
    const QString value = LaunchDiagnostics::step(QStringLiteral("load settings"), [&] {
        clock.now += 0.004;
        return QStringLiteral("loaded");
    });
    QCOMPARE(value, QStringLiteral("loaded"));

    int caughtMark = 0;
    try {
        LaunchDiagnostics::step(QStringLiteral("open store"), [&] {
            clock.now += 0.006;
            throw MarkedError(7);
        });
    } catch (const MarkedError& error) {
        caughtMark = error.mark;
    }
    QCOMPARE(caughtMark, 7);

    const QStringList lines = messages(log.read());
    QVERIFY(lines.contains(QStringLiteral("stage: load settings  (previous begin took 0.0ms)")));
    QVERIFY(lines.contains(QStringLiteral("  ok  load settings (4.0ms)")));
    QVERIFY(lines.contains(QStringLiteral("  FAIL open store (6.0ms): MarkedError: disk full "
                                          "[domain=(anonymous namespace)::MarkedError code=1]")));
}

void TestLaunchLog::describe_data() {
    QTest::addColumn<std::exception_ptr>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("runtime_error") << std::make_exception_ptr(std::runtime_error("no space"))
                                   << "runtime_error: no space [domain=std::runtime_error code=1]";
    QTest::newRow("system_error") << std::make_exception_ptr(std::system_error(
                                         std::make_error_code(std::errc::no_such_file_or_directory), "open"))
                                  << "system_error: open: No such file or directory [domain=generic code=2]";
    QTest::newRow("not an exception class")
        << std::make_exception_ptr(5) << "int: (no description) [domain=int code=1]";
}

void TestLaunchLog::describe() {
    QFETCH(std::exception_ptr, error);
    QFETCH(QString, text);
    QCOMPARE(LaunchDiagnostics::describe(error), text);
}

void TestLaunchLog::logFileIsCloseOnExec() {
    FreshLaunchLog log;
    LaunchDiagnostics::begin();
    // Programs started later must not inherit the log: look for it among our descriptors.
    const QString target = QFileInfo(log.path(QStringLiteral("launch.log"))).canonicalFilePath();
    bool found = false;
    for (const QFileInfo& entry :
         QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
        if (entry.symLinkTarget() != target)
            continue;
        found = true;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + entry.fileName());
        QVERIFY(info.open(QIODevice::ReadOnly));
        int value = 0;
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("flags:"))
                value = line.mid(6).trimmed().toInt(nullptr, 8);
        QVERIFY(value & O_CLOEXEC);
        QVERIFY(value & O_APPEND);
    }
    QVERIFY(found);
}

QTEST_GUILESS_MAIN(TestLaunchLog)
#include "tst_LaunchLog.moc"
