// Processes that must die: each case forks a child that starts diagnostics in a
// folder of its own and then ends as the row says; the parent reads the log.
#include "DiagTestSupport.h"
#include "support/ScopedBackend.h"

#include <QTest>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/wait.h>
#include <thread>

namespace {

struct ChildEnd {
    bool signaled = false;
    int signal = 0;
    int status = -1;
    pid_t pid = 0;
};

// Runs the body in a child whose standard error is discarded, and waits for it.
ChildEnd runChild(const QString& folder, const std::function<void()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        LaunchDiagnostics::resetForTesting(folder);
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ChildEnd end;
    end.pid = pid;
    end.signaled = WIFSIGNALED(status);
    end.signal = end.signaled ? WTERMSIG(status) : 0;
    end.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return end;
}

// Runs in a child, which ends with _exit: the fake stays installed for its whole life.
void startAt(const QString& stage) {
    static const ScopedBackend<RunningApplications, FakeRunningApplications> applications;
    LaunchDiagnostics::begin();
    LaunchDiagnostics::stage(stage);
}

} // namespace

class TestCrashCapture : public QObject {
    Q_OBJECT
private slots:
    void terminationSignalLeavesKillLine_data();
    void terminationSignalLeavesKillLine();
    void terminationSignalQuitsAListeningLoop_data();
    void terminationSignalQuitsAListeningLoop();
    void segmentationFaultLeavesCrashBlock();
    void crashBlockStaysWholeBesideLoggingThreads();
    void crashTestModes_data();
    void crashTestModes();
    void uncaughtExceptionFromAnotherThread();
    void normalExitLeavesExitLine();
    void unknownCrashTestModeGoesOn();
    void breadcrumbIsCutTo511Bytes();
};

void TestCrashCapture::terminationSignalLeavesKillLine_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestCrashCapture::terminationSignalLeavesKillLine() {
    QFETCH(int, signal);
    QTemporaryDir folder;
    const ChildEnd end = runChild(folder.path(), [signal] {
        startAt(QStringLiteral("BrenzaAppDelegate.init"));
        ::raise(signal);
    });
    QVERIFY(end.signaled);
    QCOMPARE(end.signal, signal);
    QFile file(folder.filePath("launch.log"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    const QByteArray expected = "\n--- TOVRA killed by signal " + QByteArray::number(signal) +
                                " (external quit, not a crash) at stage: BrenzaAppDelegate.init\n";
    QVERIFY2(text.endsWith(expected), text.right(300).constData());
    QVERIFY(!text.contains("=== TOVRA CRASH ==="));
    QVERIFY(!text.contains("process exiting (atexit)"));
}

void TestCrashCapture::terminationSignalQuitsAListeningLoop_data() {
    terminationSignalLeavesKillLine_data();
}

// With an event loop listening, the kill is recorded and the loop ends normally: the
// process goes on to its clean exit and the launch record names the signal.
void TestCrashCapture::terminationSignalQuitsAListeningLoop() {
    QFETCH(int, signal);
    QTemporaryDir folder;
    const ChildEnd end = runChild(folder.path(), [signal] {
        startAt(QStringLiteral("QApplication.exec"));
        int quits = 0;
        {
            QEventLoop loop;
            LaunchDiagnostics::quitOnTerminationSignals(&loop, [&] {
                ++quits;
                loop.quit();
            });
            ::raise(signal);
            loop.exec();
        }
        LaunchDiagnostics::willTerminate();
        ::_exit(quits == 1 ? 0 : 4);
    });
    QVERIFY(!end.signaled);
    QCOMPARE(end.status, 0);
    QFile file(folder.filePath("launch.log"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = messages(file.readAll());
    const qsizetype kill =
        lines.indexOf("--- TOVRA killed by signal " + QString::number(signal) +
                      " (external quit, not a crash) at stage: QApplication.exec; quitting cleanly");
    QVERIFY2(kill >= 0, qPrintable(lines.join('\n')));
    QVERIFY(lines.indexOf(QStringLiteral("quitting — clean exit")) > kill);
    QFile record(folder.filePath("launch-state.json"));
    QVERIFY(record.open(QIODevice::ReadOnly));
    const auto state = LaunchDiagnostics::SessionState::decoded(record.readAll());
    QVERIFY(state);
    QCOMPARE(state->phase, LaunchDiagnostics::SessionState::Phase::exited);
    QCOMPARE(state->stage, "killed by signal " + QString::number(signal));
}

void TestCrashCapture::segmentationFaultLeavesCrashBlock() {
    QTemporaryDir folder;
    const ChildEnd end = runChild(folder.path(), [] {
        startAt(QStringLiteral("QApplication.exec"));
        *reinterpret_cast<volatile char*>(std::uintptr_t(1)) = 0;
    });
    QVERIFY(end.signaled);
    QCOMPARE(end.signal, SIGSEGV);
    QFile file(folder.filePath("launch.log"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    const qsizetype block =
        text.indexOf("\n=== TOVRA CRASH ===\nsignal : 11\nstage  : QApplication.exec\nthread : ");
    QVERIFY2(block >= 0, text.right(400).constData());
    // The thread number is the kernel's id of the crashing main thread, which is the child's pid.
    QVERIFY(text.indexOf("thread : " + QByteArray::number(end.pid) + "\nbacktrace:\n", block) > block);
    QVERIFY(text.endsWith("=== END CRASH ===\n"));
}

void TestCrashCapture::crashBlockStaysWholeBesideLoggingThreads() {
    QTemporaryDir folder;
    const ChildEnd end = runChild(folder.path(), [] {
        startAt(QStringLiteral("QApplication.exec"));
        // Threads that log all along, as the environment inventory does at the end of a launch.
        for (int i = 0; i < 4; ++i)
            std::thread([] {
                for (;;)
                    LaunchDiagnostics::log(QStringLiteral("another thread"));
            }).detach();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        *reinterpret_cast<volatile char*>(std::uintptr_t(1)) = 0;
    });
    QVERIFY(end.signaled);
    QCOMPARE(end.signal, SIGSEGV);
    QFile file(folder.filePath("launch.log"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("another thread"));
    const QByteArray header = "\n=== TOVRA CRASH ===\nsignal : 11\nstage  : QApplication.exec\nthread : " +
                              QByteArray::number(end.pid) + "\nbacktrace:\n";
    QVERIFY2(text.contains(header), text.mid(text.indexOf("=== TOVRA CRASH ==="), 400).constData());
}

void TestCrashCapture::crashTestModes_data() {
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("exceptionBlock");
    QTest::newRow("segv") << QByteArray("segv") << int(SIGSEGV) << false;
    QTest::newRow("abort") << QByteArray("abort") << int(SIGABRT) << false;
    QTest::newRow("overflow") << QByteArray("overflow") << int(SIGSEGV) << false;
    QTest::newRow("fatal") << QByteArray("fatal") << int(SIGILL) << false;
}

void TestCrashCapture::crashTestModes() {
    QFETCH(QByteArray, mode);
    QFETCH(int, signal);
    QTemporaryDir folder;
    const ChildEnd end = runChild(folder.path(), [mode] {
        qputenv("TOVRA_CRASH_TEST", mode);
        startAt(QStringLiteral("QApplication.exec"));
        LaunchDiagnostics::runCrashTestIfRequested();
    });
    QVERIFY(end.signaled);
    QCOMPARE(end.signal, signal);
    QFile file(folder.filePath("launch.log"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(messages(text).contains("TOVRA_CRASH_TEST=" + mode + " — crashing on purpose"));
    const QByteArray block = "\n=== TOVRA CRASH ===\nsignal : " + QByteArray::number(signal) +
                             "\nstage  : crash test: " + mode + "\nthread : ";
    QVERIFY2(text.contains(block), text.right(400).constData());
    QVERIFY(text.endsWith("=== END CRASH ===\n"));
    QCOMPARE(text.count("=== TOVRA CRASH ==="), 1);
}

void TestCrashCapture::uncaughtExceptionFromAnotherThread() {
    QTemporaryDir folder;
    const ChildEnd end = runChild(folder.path(), [] {
        qputenv("TOVRA_CRASH_TEST", "exception");
        startAt(QStringLiteral("brenza: finishing launch"));
        // Nothing catches on a thread of its own, so the exception ends the process.
        std::thread([] { LaunchDiagnostics::runCrashTestIfRequested(); }).join();
    });
    QVERIFY(end.signaled);
    QCOMPARE(end.signal, SIGABRT);
    QFile file(folder.filePath("launch.log"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    const QStringList lines = messages(text);
    const qsizetype start = lines.indexOf(QStringLiteral("=== UNCAUGHT EXCEPTION ==="));
    QVERIFY(start >= 0);
    QCOMPARE(lines.value(start + 1), QStringLiteral("name   : std::logic_error"));
    QCOMPARE(lines.value(start + 2), QStringLiteral("reason : crash test"));
    QVERIFY(lines.value(start + 3).startsWith(QStringLiteral("  ")));
    const qsizetype finish = lines.indexOf(QStringLiteral("=== END EXCEPTION ==="));
    QVERIFY(finish > start + 3);
    for (qsizetype i = start + 3; i < finish; ++i)
        QVERIFY(lines[i].startsWith(QStringLiteral("  ")));
    // The abort that follows leaves its crash block after the exception block.
    const qsizetype crash = text.indexOf("\n=== TOVRA CRASH ===\nsignal : 6\n");
    QVERIFY(crash > text.indexOf("=== END EXCEPTION ==="));
}

void TestCrashCapture::normalExitLeavesExitLine() {
    QTemporaryDir folder;
    const ChildEnd end = runChild(folder.path(), [] {
        startAt(QStringLiteral("brenza: launch complete"));
        std::exit(0);
    });
    QVERIFY(!end.signaled);
    QCOMPARE(end.status, 0);
    QFile file(folder.filePath("launch.log"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = messages(file.readAll());
    QCOMPARE(lines.constLast(),
             QStringLiteral("process exiting (atexit) — last stage: brenza: launch complete"));
}

void TestCrashCapture::unknownCrashTestModeGoesOn() {
    QTemporaryDir folder;
    const ChildEnd end = runChild(folder.path(), [] {
        qputenv("TOVRA_CRASH_TEST", "explode");
        startAt(QStringLiteral("QApplication.exec"));
        LaunchDiagnostics::runCrashTestIfRequested();
        LaunchDiagnostics::log(QStringLiteral("still here"));
        ::_exit(3);
    });
    QVERIFY(!end.signaled);
    QCOMPARE(end.status, 3);
    QFile file(folder.filePath("launch.log"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = messages(file.readAll());
    QCOMPARE(lines.mid(lines.size() - 3),
             (QStringList{"TOVRA_CRASH_TEST=explode — crashing on purpose",
                          "unknown TOVRA_CRASH_TEST mode: explode", "still here"}));
}

void TestCrashCapture::breadcrumbIsCutTo511Bytes() {
    QTemporaryDir folder;
    const QString longStage(600, 'a');
    const ChildEnd end = runChild(folder.path(), [&] {
        startAt(longStage);
        ::raise(SIGTERM);
    });
    QVERIFY(end.signaled);
    QFile file(folder.filePath("launch.log"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.endsWith("at stage: " + QByteArray(511, 'a') + "\n"));
}

QTEST_GUILESS_MAIN(TestCrashCapture)
#include "tst_CrashCapture.moc"
