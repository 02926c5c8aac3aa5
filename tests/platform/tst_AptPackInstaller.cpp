#include "platform/linux/ApertiumTranslation.h"
#include "platform/linux/AptTranslationPackInstaller.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <thread>

namespace {

const QString goodMode = QStringLiteral(
    "lt-proc '/usr/share/apertium/apertium-eng-spa/eng-spa.automorf.bin' | apertium-tagger -g $2 "
    "'/usr/share/apertium/apertium-eng-spa/eng-spa.prob' | lt-proc $1 "
    "'/usr/share/apertium/apertium-eng-spa/eng-spa.autogen.bin'");

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Package tools as a test scripts them: apt-get drops a file, dpkg-deb prints the control
// fields and unpacks a small pair, dpkg-query knows the installed names.
class ScriptedTools final : public PackageCommandRunner {
public:
    struct Call {
        QString program;
        QStringList arguments;
    };
    QList<Call> calls;
    QByteArray aptErrors;
    QString package = QStringLiteral("apertium-eng-spa");
    QString depends = QStringLiteral("apertium (>= 3.8.1), apertium-lex-tools (>= 0.3.1) | lrx");
    QSet<QString> installed{QStringLiteral("apertium"), QStringLiteral("apertium-lex-tools")};
    QString mode = goodMode;
    bool unpackFails = false;

    Result run(const QString& program, const QStringList& arguments, const QString& workingDirectory,
               const std::atomic<bool>&) override {
        calls.append({program, arguments});
        Result result;
        result.started = true;
        result.exitCode = 0;
        if (program == QLatin1String("apt-get")) {
            if (!aptErrors.isEmpty()) {
                result.exitCode = 100;
                result.errors = aptErrors;
            } else {
                writeFile(workingDirectory + "/" + arguments.last() + "_0.8.1-2_all.deb", "!<arch>");
            }
        } else if (program == QLatin1String("dpkg-query")) {
            if (installed.contains(arguments.last()))
                result.output = "install ok installed";
            else
                result.exitCode = 1;
        } else if (program == QLatin1String("dpkg-deb") && arguments.first() == QLatin1String("-f")) {
            result.output =
                QStringLiteral("Package: %1\nVersion: 0.8.1-2\nDepends: %2\n").arg(package, depends).toUtf8();
        } else if (program == QLatin1String("dpkg-deb") && arguments.first() == QLatin1String("-x")) {
            const QString root = arguments.at(2) + "/usr/share/apertium";
            writeFile(root + "/apertium-eng-spa/eng-spa.automorf.bin", "bin");
            writeFile(root + "/modes/eng-spa.mode", mode.toUtf8());
            if (unpackFails)
                result.exitCode = 2;
        } else {
            result.exitCode = 127;
        }
        return result;
    }
    QStringList programs() const {
        QStringList names;
        for (const auto& call : calls)
            names.append(call.program);
        return names;
    }
};

// The real dpkg tools; apt-get "fetches" a package file the test built, so no network is needed.
class LocalArchive final : public PackageCommandRunner {
public:
    explicit LocalArchive(QString deb) : deb_(std::move(deb)) {}
    Result run(const QString& program, const QStringList& arguments, const QString& workingDirectory,
               const std::atomic<bool>& cancelled) override {
        if (program != QLatin1String("apt-get"))
            return real_->run(program, arguments, workingDirectory, cancelled);
        Result result;
        result.started = true;
        result.exitCode = QFile::copy(deb_, workingDirectory + "/" + QFileInfo(deb_).fileName()) ? 0 : 100;
        return result;
    }

private:
    QString deb_;
    std::shared_ptr<PackageCommandRunner> real_ = PackageCommandRunner::processes();
};

bool runs(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

class TestAptPackInstaller : public QObject {
    Q_OBJECT

    QTemporaryDir bin;
    QByteArray savedPath;

    QString userFolder(const QTemporaryDir& home) const { return home.path() + "/Brenza/apertium"; }
    bool pairInstalled(const QTemporaryDir& home) const {
        return ApertiumTranslation(QStringList{home.path() + "/nothing", userFolder(home)})
                   .status("en", "es") == OnDeviceTranslation::PairStatus::installed;
    }

private slots:
    // The tools a mode may name are those on PATH: only this folder's.
    void initTestCase() {
        for (const char* tool : {"lt-proc", "apertium-tagger"}) {
            const QString path = bin.path() + "/" + tool;
            writeFile(path, "#!/bin/sh\n");
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        savedPath = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8());
    }
    void cleanupTestCase() { qputenv("PATH", savedPath); }

    void installsThePairForThisUserModesPointingAtIt() {
        QTemporaryDir home;
        auto tools = std::make_shared<ScriptedTools>();
        AptTranslationPackInstaller installer(userFolder(home), tools);
        QVERIFY(!pairInstalled(home));
        QCOMPARE(installer.installNow("en", "es"), std::optional<TranslationPackInstaller::Failure>());

        QCOMPARE(tools->programs(),
                 (QStringList{"apt-get", "dpkg-deb", "dpkg-query", "dpkg-query", "dpkg-deb"}));
        const QStringList fetch = tools->calls.first().arguments;
        QCOMPARE(fetch.last(), QStringLiteral("apertium-eng-spa"));
        QVERIFY(fetch.contains("download"));
        QVERIFY(!fetch.join(' ').contains("allow-unauthenticated", Qt::CaseInsensitive));
        QVERIFY(fetch.contains("APT::Get::AllowUnauthenticated=false"));

        QVERIFY(pairInstalled(home));
        QVERIFY(QFile::exists(userFolder(home) + "/apertium-eng-spa/eng-spa.automorf.bin"));
        QFile mode(userFolder(home) + "/modes/eng-spa.mode");
        QVERIFY(mode.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(mode.readAll());
        QVERIFY(!text.contains("/usr/share/apertium"));
        QVERIFY(text.contains("'" + userFolder(home) + "/apertium-eng-spa/eng-spa.prob'"));
        // Nothing of the work is left beside the pair.
        QCOMPARE(QDir(userFolder(home)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"apertium-eng-spa", "modes"}));
    }

    void failuresLeaveNoPair_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing tool package") << "cg3"
                                              << "sudo apt install cg3";
        QTest::newRow("fetch fails") << "apt"
                                     << "E: Unable to locate package";
        QTest::newRow("another package") << "package"
                                         << "is not the package apertium-eng-spa";
        QTest::newRow("unpack fails") << "unpack"
                                      << "could not unpack";
        QTest::newRow("mode reads outside") << "mode:lt-proc '/etc/passwd'"
                                            << "outside the pair's folder";
        QTest::newRow("mode climbs out") << "mode:lt-proc '/usr/share/apertium/apertium-eng-spa/../../x'"
                                         << "outside the pair's folder";
        QTest::newRow("mode runs a shell") << "mode:lt-proc x; rm -rf y"
                                           << "not a plain pipeline";
        QTest::newRow("mode tool not installed") << "mode:cg-proc '/usr/share/apertium/apertium-eng-spa/a'"
                                                 << "cg-proc is not installed";
        QTest::newRow("mode tool by path") << "mode:/tmp/evil '/usr/share/apertium/apertium-eng-spa/a'"
                                           << "/tmp/evil is not installed";
    }
    void failuresLeaveNoPair() {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        QTemporaryDir home;
        auto tools = std::make_shared<ScriptedTools>();
        if (setup == "cg3")
            tools->depends += ", cg3";
        else if (setup == "apt")
            tools->aptErrors = "W: something\nE: Unable to locate package apertium-eng-spa\n";
        else if (setup == "package")
            tools->package = "apertium-other";
        else if (setup == "unpack")
            tools->unpackFails = true;
        else
            tools->mode = setup.mid(5);
        AptTranslationPackInstaller installer(userFolder(home), tools);
        const auto failure = installer.installNow("en", "es");
        QVERIFY(failure);
        QVERIFY(!failure->unsupported);
        QVERIFY2(failure->message.contains(message), qPrintable(failure->message));
        QVERIFY(!pairInstalled(home));
        QVERIFY(!QFile::exists(userFolder(home) + "/apertium-eng-spa"));
        for (const auto& call : tools->calls)
            QVERIFY(!(setup == "cg3" && call.arguments.contains("-x")));
    }

    void aPairDebianDoesNotPackageIsUnsupported() {
        QTemporaryDir home;
        auto tools = std::make_shared<ScriptedTools>();
        AptTranslationPackInstaller installer(userFolder(home), tools);
        const auto failure = installer.installNow("en", "ja");
        QVERIFY(failure && failure->unsupported);
        QVERIFY(tools->calls.isEmpty());
    }

    void aQuoteInTheDataFolderIsRefused() {
        QString reason;
        QVERIFY(!AptTranslationPackInstaller::acceptedMode(goodMode, "/home/o'neil/Brenza/apertium",
                                                           {"apertium-eng-spa"}, reason));
        QVERIFY(reason.contains("quote"));
        QVERIFY(AptTranslationPackInstaller::acceptedMode(goodMode, "/home/a b/Brenza/apertium",
                                                          {"apertium-eng-spa"}, reason));
    }

    // The mode written names the files exactly as they were checked inside the pair's
    // folder: cleaned, so that no reader of the mode sees another path.
    void theWrittenModeHoldsTheCheckedPaths_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("written");
        const QString pair = "/home/user/Brenza/apertium/apertium-eng-spa";
        QTest::newRow("doubled slash before the system folder")
            << "lt-proc '//usr/share/apertium/apertium-eng-spa/eng-spa.automorf.bin'"
            << "lt-proc '" + pair + "/eng-spa.automorf.bin'";
        QTest::newRow("doubled slash after the system folder")
            << "lt-proc '/usr/share/apertium//apertium-eng-spa/eng-spa.automorf.bin'"
            << "lt-proc '" + pair + "/eng-spa.automorf.bin'";
        QTest::newRow("dot segment and trailing slash")
            << "lt-proc $1 /usr/share/apertium/apertium-eng-spa/./eng-spa.autogen.bin/ | apertium-tagger -g "
               "$2 "
               "'/usr/share/apertium/apertium-eng-spa/eng-spa.prob'"
            << "lt-proc $1 '" + pair + "/eng-spa.autogen.bin' | apertium-tagger -g $2 '" + pair +
                   "/eng-spa.prob'";
        QTest::newRow("quote in a file name")
            << "lt-proc \"/usr/share/apertium/apertium-eng-spa//o'neil.bin\""
            << "lt-proc '" + pair + "/o'\"'\"'neil.bin'";
    }
    void theWrittenModeHoldsTheCheckedPaths() {
        QFETCH(QString, mode);
        QFETCH(QString, written);
        QString reason;
        const auto accepted = AptTranslationPackInstaller::acceptedMode(mode, "/home/user/Brenza/apertium",
                                                                        {"apertium-eng-spa"}, reason);
        QVERIFY2(accepted, qPrintable(reason));
        QCOMPARE(*accepted, written);
    }

    // An install killed half-way leaves a staging folder and perhaps a pair folder without
    // modes: no pair counts as installed, and the next install clears the staging.
    void aKilledInstallLeavesNoPairAndIsClearedNextTime() {
        QTemporaryDir home;
        writeFile(userFolder(home) + "/.staging-Ab12Cd/usr/share/apertium/modes/eng-spa.mode",
                  goodMode.toUtf8());
        writeFile(userFolder(home) + "/apertium-eng-spa/eng-spa.automorf.bin", "half");
        QVERIFY(!pairInstalled(home));
        auto tools = std::make_shared<ScriptedTools>();
        AptTranslationPackInstaller installer(userFolder(home), tools);
        QCOMPARE(installer.installNow("en", "es"), std::optional<TranslationPackInstaller::Failure>());
        QVERIFY(!QFile::exists(userFolder(home) + "/.staging-Ab12Cd"));
        QVERIFY(pairInstalled(home));
        QFile bin(userFolder(home) + "/apertium-eng-spa/eng-spa.automorf.bin");
        QVERIFY(bin.open(QIODevice::ReadOnly));
        QCOMPARE(bin.readAll(), QByteArray("bin"));
    }

    // The installed English-Spanish pair packed again as a .deb, installed for a user whose
    // system folder is empty, then translating.
    void realPackageOfTheInstalledPairTranslates() {
        const QString system = "/usr/share/apertium";
        if (!QFile::exists(system + "/modes/eng-spa.mode") || !QFile::exists("/usr/bin/dpkg-deb"))
            QSKIP("apertium-eng-spa and dpkg-deb are needed");
        qputenv("PATH", savedPath);
        const auto restore = qScopeGuard([this] { qputenv("PATH", bin.path().toUtf8()); });
        QTemporaryDir work;
        const QString root = work.path() + "/pkg";
        QVERIFY(QDir().mkpath(root + "/DEBIAN"));
        QVERIFY(QDir().mkpath(root + "/usr/share/apertium/modes"));
        writeFile(root + "/DEBIAN/control",
                  "Package: apertium-eng-spa\nVersion: 0.8.1-2\nArchitecture: all\nMaintainer: Test "
                  "<t@example.org>\n"
                  "Depends: apertium (>= 3.8.1), apertium-lex-tools (>= 0.3.1)\nDescription: pair\n");
        QVERIFY(runs("cp", {"-r", system + "/apertium-eng-spa", root + "/usr/share/apertium/"}));
        for (const char* mode : {"eng-spa", "spa-eng"})
            QVERIFY(QFile::copy(system + "/modes/" + mode + ".mode",
                                root + "/usr/share/apertium/modes/" + mode + ".mode"));
        const QString deb = work.path() + "/apertium-eng-spa_0.8.1-2_all.deb";
        QVERIFY(runs("dpkg-deb", {"--build", "--root-owner-group", "-Znone", root, deb}));

        QTemporaryDir home;
        AptTranslationPackInstaller installer(userFolder(home), std::make_shared<LocalArchive>(deb));
        const auto failure = installer.installNow("en", "es");
        QVERIFY2(!failure, failure ? qPrintable(failure->message) : "");
        ApertiumTranslation apertium(QStringList{home.path() + "/empty-system", userFolder(home)});
        QCOMPARE(apertium.status("en", "es"), OnDeviceTranslation::PairStatus::installed);
        const auto session = apertium.makeSession(QStringLiteral("en"), "es");
        std::optional<OnDeviceTranslationSession::Outcome> outcome;
        session->translations({{"1", "Hello"}},
                              [&](OnDeviceTranslationSession::Outcome result) { outcome = result; });
        QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 60000);
        const auto* responses = std::get_if<QList<OnDeviceTranslationSession::Response>>(&*outcome);
        QVERIFY(responses);
        QCOMPARE(responses->first().targetText.trimmed(), QStringLiteral("Hola"));
    }

    // Cancelling stops the program that runs, so a closed window does not wait for a download.
    void cancellingKillsTheRunningProgram() {
        std::atomic<bool> cancelled(false);
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            cancelled.store(true);
        });
        QElapsedTimer timer;
        timer.start();
        const auto result =
            PackageCommandRunner::processes()->run("/bin/sleep", {"60"}, QDir::tempPath(), cancelled);
        canceller.join();
        QVERIFY(result.started);
        QCOMPARE(result.exitCode, -1);
        QVERIFY(timer.elapsed() < 30000);
    }

    // The asynchronous form answers on the main thread, after install() returns.
    void installAnswersLaterOnTheMainThread() {
        QTemporaryDir home;
        AptTranslationPackInstaller installer(userFolder(home), std::make_shared<ScriptedTools>());
        bool answered = false;
        std::optional<TranslationPackInstaller::Failure> outcome{TranslationPackInstaller::Failure{}};
        installer.install("en", "es", [&](std::optional<TranslationPackInstaller::Failure> failure) {
            QCOMPARE(QThread::currentThread(), QCoreApplication::instance()->thread());
            answered = true;
            outcome = failure;
        });
        QVERIFY(!answered);
        QTRY_VERIFY(answered);
        QCOMPARE(outcome, std::optional<TranslationPackInstaller::Failure>());
        QVERIFY(pairInstalled(home));
    }
};

QTEST_GUILESS_MAIN(TestAptPackInstaller)
#include "tst_AptPackInstaller.moc"
