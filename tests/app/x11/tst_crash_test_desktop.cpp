// The real program asked to crash by TOVRA_CRASH_TEST once it is up (Xvfb 1280x800,
// openbox, a private bus): every mode leaves its block in the launch log, and the next
// start reports that the last session ended without quitting.
#include "support/DesktopSession.h"

#include <QDebug>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <csignal>
#include <sys/prctl.h>

namespace {

// The log's text with the time stamps taken off its lines, and without the environment
// inventory that another thread writes at the end of the launch: its lines may fall
// between those of a block.
QString messages(const QString& log) {
    static const QRegularExpression stamp(
        QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[\+\s*[\d.]+ms\] )"));
    QStringList kept;
    for (QString line : log.split(QLatin1Char('\n'))) {
        line.remove(stamp);
        if (!line.startsWith(QStringLiteral("[env] ")))
            kept << line;
    }
    return kept.join(QLatin1Char('\n'));
}

} // namespace

class TestCrashTestDesktop : public QObject {
    Q_OBJECT

private slots:
    void everyModeLeavesItsBlockAndTheNextStartReportsIt_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("signal");
        QTest::newRow("segv") << "segv" << int(SIGSEGV);
        QTest::newRow("abort") << "abort" << int(SIGABRT);
        QTest::newRow("overflow") << "overflow" << int(SIGSEGV);
        QTest::newRow("exception") << "exception" << int(SIGABRT);
        QTest::newRow("fatal") << "fatal" << int(SIGILL);
    }

    void everyModeLeavesItsBlockAndTheNextStartReportsIt() {
        QFETCH(QString, mode);
        QFETCH(int, signal);
        DesktopSession session;
        QVERIFY2(session.isReady(), qPrintable(session.error()));

        // The first run, in the session's own folders, with the crash asked for.
        QProcess crashing;
        QProcessEnvironment environment = session.environment();
        environment.insert(QStringLiteral("TOVRA_CRASH_TEST"), mode);
        crashing.setProcessEnvironment(environment);
        crashing.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        crashing.start(BRENZA_EXECUTABLE, {});
        QVERIFY(crashing.waitForStarted(10000));
        // The event loop runs meanwhile: the tray host the program registers with lives here.
        if (!QTest::qWaitFor([&] { return crashing.state() == QProcess::NotRunning; }, 60000)) {
            crashing.kill();
            crashing.waitForFinished(5000);
            QFAIL("the program did not crash");
        }
        QCOMPARE(crashing.exitStatus(), QProcess::CrashExit);
        const QString log = session.launchLog();
        const QString crashed = messages(log);
        QVERIFY2(crashed.contains(QStringLiteral("brenza: launch complete")),
                 qPrintable(crashed.right(3000)));
        QVERIFY(crashed.contains(QStringLiteral("TOVRA_CRASH_TEST=") + mode +
                                 QStringLiteral(" — crashing on purpose")));
        const QString block =
            QStringLiteral("\n=== TOVRA CRASH ===\nsignal : %1\nstage  : crash test: %2\nthread : ")
                .arg(signal)
                .arg(mode);
        // On failure, the log from the crash test on, whole: a failure message is cut short.
        if (!crashed.contains(block))
            qWarning().noquote() << crashed.mid(crashed.indexOf(QStringLiteral("crashing on purpose")));
        QVERIFY(crashed.contains(block));
        QCOMPARE(crashed.count(QStringLiteral("=== TOVRA CRASH ===")), 1);
        QVERIFY2(crashed.endsWith(QStringLiteral("=== END CRASH ===\n")), qPrintable(crashed.right(1000)));
        if (mode == QLatin1String("exception")) {
            const qsizetype exception = crashed.indexOf(QStringLiteral("=== UNCAUGHT EXCEPTION ===\n"));
            QVERIFY2(exception > 0, qPrintable(crashed.right(3000)));
            QVERIFY2(crashed.indexOf(QStringLiteral("name   : std::logic_error\nreason : crash test\n"),
                                     exception) > exception,
                     qPrintable(crashed.mid(exception, 2000)));
            QVERIFY(crashed.indexOf(QStringLiteral("=== END EXCEPTION ==="), exception) <
                    crashed.indexOf(block));
        }

        // The next start, without the variable, says how the last session ended and runs on.
        QVERIFY2(session.startProgram(BRENZA_EXECUTABLE), qPrintable(session.error()));
        // The crashed run's log already reads "launch complete": wait for this run's own.
        QString next;
        QTRY_VERIFY_WITH_TIMEOUT((next = messages(session.launchLog().mid(log.size())))
                                     .contains(QStringLiteral("brenza: launch complete")),
                                 30000);
        QVERIFY2(next.contains(QStringLiteral("lastSession: phase=running stage=running ")),
                 qPrintable(next));
        QVERIFY2(next.contains(QStringLiteral("NOTE       : the previous session never quit cleanly "
                                              "(crash, kill -9 or killall)")),
                 qPrintable(next));
        QVERIFY(!next.contains(QStringLiteral("TOVRA_CRASH_TEST=")));
        QVERIFY(!next.contains(QStringLiteral("=== TOVRA CRASH ===")));
    }
};

QTEST_GUILESS_MAIN(TestCrashTestDesktop)
#include "tst_crash_test_desktop.moc"
