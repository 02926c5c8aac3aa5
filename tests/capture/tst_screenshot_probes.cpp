// The capture diagnostics file, the main-loop stall probe and the wake-up pump.
#include "capture/screenshot/MainThreadWaker.h"
#include "capture/screenshot/RunLoopStallProbe.h"
#include "platform/fake/ManualScheduler.h"
#include "platform/linux/QtScheduler.h"
#include "screen/ScreenshotDiagnostics.h"
#include "support/ScopedOverrides.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

QAbstractEventDispatcher* mainDispatcher() {
    return QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
}

QStringList stallLines(const ScopedSystemLog& log) {
    return log.lines().filter(QStringLiteral("runloop stall"));
}

} // namespace

class TestScreenshotProbes : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void diagnosticsLinesAreUtcAndAppended();

    void stallProbe_data();
    void stallProbe();
    void busyTimerIsTheStallNotTheWait();

    void pumpOfNothingWakesNothing_data();
    void pumpOfNothingWakesNothing();
    void pumpWakesTheMainLoopEachInterval();
    void stopEndsAPumpAtOnce();
};

void TestScreenshotProbes::cleanup() {
    RunLoopStallProbe::disarm();
    MainThreadWaker::stop();
}

void TestScreenshotProbes::diagnosticsLinesAreUtcAndAppended() {
    ScopedSystemLog console;
    const QString path = ScreenshotDiagnostics::logFilePath();
    // The Linux Logs folder of the product: $XDG_STATE_HOME/<display name>/.
    QCOMPARE(QFileInfo(path).absolutePath(),
             QDir(qEnvironmentVariable("XDG_STATE_HOME")).filePath(QStringLiteral("Brenza")));
    QDir(QFileInfo(path).absolutePath()).removeRecursively();

    ScreenshotDiagnostics::log(QStringLiteral("first"));
    ScreenshotDiagnostics::log(QStringLiteral("second\nwith a line of its own"));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[2], QStringLiteral("with a line of its own"));
    QCOMPARE(lines[3], QString());
    const QRegularExpression stamped(QStringLiteral("^(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ) (.*)$"));
    const QStringList messages{QStringLiteral("first"), QStringLiteral("second")};
    for (int i = 0; i < 2; ++i) {
        const auto match = stamped.match(lines[i]);
        QVERIFY2(match.hasMatch(), qPrintable(lines[i]));
        QCOMPARE(match.captured(2), messages[i]);
        // The process runs in a zone 5:45 away from UTC, so a local time would be far off.
        const QDateTime written = QDateTime::fromString(match.captured(1), Qt::ISODate);
        QVERIFY(written.isValid());
        QVERIFY2(std::abs(written.secsTo(QDateTime::currentDateTimeUtc())) < 120, qPrintable(lines[i]));
    }
    QCOMPARE(console.lines().first(), QStringLiteral("[Tovra] first"));
}

// Each step of a script: "arm <duration>" (from now), "wait <seconds>" on the manual clock,
// "awake" and "block" as the main dispatcher emits them, "event" for one delivered on the
// main thread (a timer's, a socket's), "disarm".
void TestScreenshotProbes::stallProbe_data() {
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("logged");
    QTest::addColumn<bool>("armedAtEnd");

    QTest::newRow("busy after waking")
        << QStringList{"arm 2", "wait 0.01", "awake", "wait 0.25", "block"}
        << QStringList{"runloop stall: 250ms in afterWaiting@0 → beforeWaiting@0 (+260ms)"} << true;
    QTest::newRow("slow first activity")
        << QStringList{"arm 2", "wait 0.15", "block", "wait 0.02", "awake"}
        << QStringList{"runloop stall: 150ms in armed → beforeWaiting@0 (+150ms)"} << true;
    QTest::newRow("waiting is a stall too")
        << QStringList{"arm 2", "block", "wait 0.5", "awake", "wait 0.05", "block"}
        << QStringList{"runloop stall: 500ms in beforeWaiting@0 → afterWaiting@0 (+500ms)"} << true;
    QTest::newRow("short gaps") << QStringList{"arm 2", "wait 0.09", "awake", "wait 0.09",
                                               "block", "wait 0.09", "awake"}
                                << QStringList{} << true;
    QTest::newRow("each gap once")
        << QStringList{"arm 2", "awake", "wait 0.3", "block", "wait 0.2", "awake"}
        << QStringList{"runloop stall: 300ms in afterWaiting@0 → beforeWaiting@0 (+300ms)",
                       "runloop stall: 200ms in beforeWaiting@0 → afterWaiting@0 (+500ms)"}
        << true;
    QTest::newRow("disarmed") << QStringList{"arm 2", "awake", "disarm", "wait 0.3", "block", "awake"}
                              << QStringList{} << false;
    QTest::newRow("ends after its duration")
        << QStringList{"arm 2", "awake", "wait 2.1", "block", "awake"} << QStringList{} << false;
    // The glib dispatcher reports no wake-up before a timer's handler runs, only after it:
    // the handler's event ends the wait, and its work is a stall of its own.
    QTest::newRow("a timer wakes the loop")
        << QStringList{"arm 2", "block", "wait 0.3", "event", "wait 0.25", "awake", "block"}
        << QStringList{"runloop stall: 300ms in beforeWaiting@0 → afterWaiting@0 (+300ms)",
                       "runloop stall: 250ms in afterWaiting@0 → beforeWaiting@0 (+550ms)"}
        << true;
    QTest::newRow("awake twice is one stage")
        << QStringList{"arm 2", "awake", "wait 0.08", "awake", "wait 0.08", "block"}
        << QStringList{"runloop stall: 160ms in afterWaiting@0 → beforeWaiting@0 (+160ms)"} << true;
    QTest::newRow("events while busy")
        << QStringList{"arm 2", "awake", "wait 0.06", "event", "wait 0.06", "event", "block"}
        << QStringList{"runloop stall: 120ms in afterWaiting@0 → beforeWaiting@0 (+120ms)"} << true;
    QTest::newRow("disarmed events") << QStringList{"arm 2", "block", "disarm", "wait 0.3", "event", "block"}
                                     << QStringList{} << false;
    QTest::newRow("arming again starts afresh")
        << QStringList{"arm 1", "awake", "wait 0.8", "arm 1", "wait 0.5", "block"}
        << QStringList{"runloop stall: 500ms in armed → beforeWaiting@0 (+500ms)"} << true;
}

void TestScreenshotProbes::stallProbe() {
    QFETCH(QStringList, script);
    QFETCH(QStringList, logged);
    QFETCH(bool, armedAtEnd);
    ScopedSystemLog console;
    ScopedBackend<Scheduler, ManualScheduler> clock;
    clock->advance(10);
    auto* dispatcher = mainDispatcher();
    QVERIFY(dispatcher);
    for (const QString& step : std::as_const(script)) {
        const QStringList words = step.split(u' ');
        if (words[0] == u"arm")
            RunLoopStallProbe::arm(clock->now(), words[1].toDouble());
        else if (words[0] == u"wait")
            clock->advance(words[1].toDouble());
        else if (words[0] == u"awake")
            emit dispatcher->awake();
        else if (words[0] == u"block")
            emit dispatcher->aboutToBlock();
        else if (words[0] == u"event") {
            QEvent event(QEvent::User);
            QCoreApplication::sendEvent(this, &event);
        } else if (words[0] == u"disarm")
            RunLoopStallProbe::disarm();
        else
            QFAIL(qPrintable(step));
    }
    QStringList expected;
    for (const QString& line : std::as_const(logged))
        expected << QStringLiteral("[Tovra] ") + line;
    QCOMPARE(stallLines(console), expected);
    QCOMPARE(RunLoopStallProbe::isArmed(), armedAtEnd);
}

void TestScreenshotProbes::busyTimerIsTheStallNotTheWait() {
    ScopedSystemLog console;
    ScopedBackend<Scheduler, QtScheduler> clock;
    QEventLoop loop;
    QTimer::singleShot(150, &loop, [] {
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < 250) {
        }
    });
    QTimer::singleShot(600, &loop, &QEventLoop::quit);
    RunLoopStallProbe::arm(clock->now(), 2);
    loop.exec();
    RunLoopStallProbe::disarm();
    // The handler's quarter second follows the wake-up; the idle wait before it is apart.
    const QRegularExpression stall(QStringLiteral("runloop stall: (\\d+)ms in (\\S+) → (\\S+) "));
    bool busyFound = false;
    for (const QString& line : stallLines(console)) {
        const auto match = stall.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        if (match.captured(2) == u"afterWaiting@0" && match.captured(3) == u"beforeWaiting@0" &&
            match.captured(1).toInt() >= 250)
            busyFound = true;
    }
    QVERIFY2(busyFound, qPrintable(stallLines(console).join(u'\n')));
}

void TestScreenshotProbes::pumpOfNothingWakesNothing_data() {
    QTest::addColumn<double>("duration");
    QTest::newRow("zero") << 0.0;
    QTest::newRow("negative") << -1.0;
    QTest::newRow("not a number") << std::nan("");
}

void TestScreenshotProbes::pumpOfNothingWakesNothing() {
    QFETCH(double, duration);
    MainThreadWaker::pump(duration, 0.02);
    QVERIFY(!MainThreadWaker::isRunning());
    QCOMPARE(MainThreadWaker::wakeups(), 0);
}

void TestScreenshotProbes::pumpWakesTheMainLoopEachInterval() {
    int awakenings = 0;
    auto connection =
        connect(mainDispatcher(), &QAbstractEventDispatcher::awake, this, [&] { ++awakenings; });
    // The loop idles with nothing due but its own end, so only the pump wakes it meanwhile.
    QEventLoop idle;
    QTimer::singleShot(800, &idle, &QEventLoop::quit);
    MainThreadWaker::pump(0.4, 0.04);
    idle.exec();
    disconnect(connection);
    QTRY_VERIFY(!MainThreadWaker::isRunning());
    // About duration / interval; never more than one per interval. A loaded machine runs the
    // pump's timer late, so fewer only say that it woke the loop at all.
    const int wakeups = MainThreadWaker::wakeups();
    QVERIFY2(wakeups >= 1 && wakeups <= 11, qPrintable(QString::number(wakeups)));
    QVERIFY2(awakenings >= 1, qPrintable(QString::number(awakenings)));
}

void TestScreenshotProbes::stopEndsAPumpAtOnce() {
    MainThreadWaker::pump(60, 5);
    QVERIFY(MainThreadWaker::isRunning());
    QTRY_COMPARE(MainThreadWaker::wakeups(), 1);
    QElapsedTimer stopping;
    stopping.start();
    MainThreadWaker::stop();
    QVERIFY(!MainThreadWaker::isRunning());
    // Its five-second wait is interrupted rather than slept out.
    QVERIFY2(stopping.elapsed() < 2000, qPrintable(QString::number(stopping.elapsed())));
    QCOMPARE(MainThreadWaker::wakeups(), 1);
}

int main(int argc, char** argv) {
    // A zone 5:45 from UTC (POSIX form, no time zone data needed), so that local time shows.
    qputenv("TZ", "NPT-5:45");
    tzset();
    int status = 0;
    {
        QGuiApplication app(argc, argv);
        TestScreenshotProbes test;
        status = QTest::qExec(&test, argc, argv);
        // A pump still running when the application goes must be stopped with it, before
        // its dispatcher is destroyed (the sanitizers catch a wake-up of a freed dispatcher).
        MainThreadWaker::pump(60, 0.001);
    }
    if (MainThreadWaker::isRunning()) {
        std::fputs("FAIL: the wake-up pump outlived the application\n", stderr);
        return 1;
    }
    return status;
}

#include "tst_screenshot_probes.moc"
