// Apertium's processes run on the engine's own thread: a slow mode tool, a slow or
// stalled pipeline and stopping it leave the main thread's event loop turning.
#include "platform/linux/ApertiumTranslation.h"
#include "support/MainLoopWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestApertiumWorker : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QByteArray path_;

    QString data() const { return dir_.filePath("data"); }

    // Apertium's mode tool stands in for the real one: it answers after a pause with
    // the stages given.
    void modeTool(double pauseSeconds, const QString& stages) {
        QFile tool(dir_.filePath("bin/apertium-wblank-mode"));
        QVERIFY(tool.open(QIODevice::WriteOnly | QIODevice::Truncate));
        tool.write(QStringLiteral("#!/bin/sh\nsleep %1\necho '%2'\n").arg(pauseSeconds).arg(stages).toUtf8());
        tool.close();
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    using Outcome = OnDeviceTranslationSession::Outcome;
    using Responses = QList<OnDeviceTranslationSession::Response>;

private slots:
    void initTestCase() {
        QVERIFY(QDir().mkpath(dir_.filePath("bin")));
        QVERIFY(QDir().mkpath(data() + "/modes"));
        QFile mode(data() + "/modes/eng-spa.mode");
        QVERIFY(mode.open(QIODevice::WriteOnly));
        mode.close();
        path_ = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(dir_.filePath("bin")) + ":" + path_);
    }
    void cleanupTestCase() { qputenv("PATH", path_); }

    void slowToolsAnswerLaterOnTheMainThread() {
        // The mode tool takes 0.4 s; the one stage echoes each NUL-ended block.
        modeTool(0.4, "cat");
        ApertiumTranslation apertium(data());
        QVERIFY(apertium.installedMode("en", "es"));
        MainLoopWatch watch;
        QElapsedTimer call;
        call.start();
        auto session = apertium.makeSession(QString("en"), "es");
        std::optional<Outcome> outcome;
        bool onMain = false;
        session->translations({{"a", "Good morning"}, {"b", "a [tag] and \\ slash"}}, [&](Outcome o) {
            onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
            outcome = std::move(o);
        });
        // Running the mode tool here would take its 0.4 s; a busy machine delays far less.
        QVERIFY2(call.elapsed() < 300, qPrintable(QString::number(call.elapsed())));
        QVERIFY(!outcome);
        QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 10000);
        QVERIFY2(watch.longestGapMilliseconds() < 300, qPrintable(watch.describe()));
        QVERIFY(onMain);
        QVERIFY(std::holds_alternative<Responses>(*outcome));
        const Responses responses = std::get<Responses>(*outcome);
        QCOMPARE(responses.size(), 2);
        QCOMPARE(responses[0].targetText, QString("Good morning"));
        QCOMPARE(responses[1].targetText, QString("a [tag] and \\ slash"));
        QCOMPARE(responses[1].clientIdentifier, std::optional<QString>("b"));
        QCOMPARE(responses[1].targetLanguage, QString("es"));
    }

    void stalledPipelineStopsOffTheMainThread() {
        // A stage that never answers: the batch stays pending until the session goes.
        modeTool(0, "sleep 30");
        ApertiumTranslation apertium(data());
        auto session = apertium.makeSession(QString("en"), "es");
        bool answered = false;
        session->translations({{"a", "never"}}, [&](Outcome) { answered = true; });
        MainLoopWatch watch;
        QTest::qWait(500);
        QVERIFY(!answered);
        QElapsedTimer stop;
        stop.start();
        session.reset();
        // Waiting here for the stalled stage (30 s) would hold the loop.
        QVERIFY2(stop.elapsed() < 300, qPrintable(QString::number(stop.elapsed())));
        QTest::qWait(200);
        QVERIFY(!answered); // a session gone hears nothing
        QVERIFY2(watch.longestGapMilliseconds() < 300, qPrintable(watch.describe()));
    }
};

QTEST_GUILESS_MAIN(TestApertiumWorker)
#include "tst_ApertiumWorker.moc"
