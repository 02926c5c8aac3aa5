// The scroll session recorder, its replay fixture, and recorded sessions replayed
// through the stitcher.
#include "scroll/ScrollAxisRouter.h"
#include "scroll/ScrollSessionFixture.h"
#include "scroll/ScrollSessionRecorder.h"
#include "support/FaultInjection.h"
#include "support/ScopedBackend.h"

#include "ScrollSynthetic.h"
#include "platform/Platform.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "platform/fake/RecordingSystemLog.h"

#include <QJsonDocument>
#include <QTest>
#include <sys/stat.h>

using Recorder = ScrollSessionRecorder;

namespace {

int modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

QImage frame(int width, int height, std::uint32_t seed) {
    return ScrollSynthetic::texturedPage(width, height, seed);
}

QString kindName(const ScrollStitcher::Result& r) {
    return toRawValue(r.kind.value);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestScrollRecorder : public QObject {
    Q_OBJECT
    InMemoryPreferencesStore* defaults_ = nullptr;
    RecordingSystemLog* log_ = nullptr;
    std::unique_ptr<ScopedBackend<PreferencesStore, InMemoryPreferencesStore>> defaultsInstalled_;
    std::unique_ptr<ScopedBackend<SystemLog, RecordingSystemLog>> logInstalled_;

private slots:
    void init() {
        logInstalled_.reset();
        defaultsInstalled_.reset();
        defaultsInstalled_ = std::make_unique<ScopedBackend<PreferencesStore, InMemoryPreferencesStore>>();
        defaults_ = defaultsInstalled_->get();
        logInstalled_ = std::make_unique<ScopedBackend<SystemLog, RecordingSystemLog>>();
        log_ = logInstalled_->get();
        qunsetenv(Recorder::kEnvironmentVariable);
    }

    void switchingOn_data() {
        QTest::addColumn<QByteArray>("environment");
        QTest::addColumn<bool>("userDefault");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("nothing set") << QByteArray() << false << false;
        QTest::newRow("1") << QByteArray("1") << false << true;
        QTest::newRow("true") << QByteArray("true") << false << false;
        QTest::newRow("yes") << QByteArray("yes") << false << false;
        QTest::newRow("user default") << QByteArray("yes") << true << true;
    }
    void switchingOn() {
        QFETCH(QByteArray, environment);
        QFETCH(bool, userDefault);
        QFETCH(bool, enabled);
        if (!environment.isEmpty())
            qputenv(Recorder::kEnvironmentVariable, environment);
        defaults_->setBool(QString::fromLatin1(Recorder::kPreferenceKey), userDefault);
        QCOMPARE(Recorder::isEnabled(), enabled);
        const auto recorder = Recorder::ifEnabled();
        QCOMPARE(bool(recorder), enabled);
        if (!recorder)
            return;
        QVERIFY(recorder->directory().startsWith(
            QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath("Tovra/ScrollSessions/")));
        QCOMPARE(modeOf(recorder->directory()), 0700);
        QVERIFY(log_->lines().contains("[Tovra] scroll session recording to " + recorder->directory()));
    }

    void sessionsOfTheSameSecondGetTheirOwnFolders() {
        QTemporaryDir parent;
        const QString first = Recorder::makeSessionFolder(parent.path());
        const QString second = Recorder::makeSessionFolder(parent.path());
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        QVERIFY(first != second);
        QCOMPARE(modeOf(first), 0700);
        QCOMPARE(modeOf(second), 0700);
        QVERIFY(QFileInfo(second).fileName().startsWith(QFileInfo(first).fileName().left(15)));
        QVERIFY(QRegularExpression("^\\d{8}-\\d{6}$").match(QFileInfo(first).fileName()).hasMatch());
    }

    void initialState() {
        QTemporaryDir dir;
        const auto before = std::chrono::system_clock::now();
        const auto recorder = Recorder::make(dir.filePath("session"));
        QVERIFY(recorder);
        QCOMPARE(recorder->queueLabel(), QStringLiteral("app.tovra.scrollcapture.recorder"));
        QCOMPARE(recorder->queuePriority(), QThread::LowPriority);
        QVERIFY(recorder->started() >= before && recorder->started() <= std::chrono::system_clock::now());
        const Recorder::Meta meta = recorder->meta();
        QCOMPARE(meta.version, 1);
        QCOMPARE(meta.frameWidth, 0);
        QVERIFY(meta.frames.empty());
        QVERIFY(std::abs(meta.createdAt - double(QDateTime::currentMSecsSinceEpoch()) / 1000.0) < 60.0);
        QCOMPARE(modeOf(recorder->directory()), 0700);
        QCOMPARE(Recorder::frameFileName(7), QStringLiteral("frame-000007.png"));
        QCOMPARE(Recorder::frameFileName(1000000), QStringLiteral("frame-1000000.png"));
    }

    void cannotCreateTheFolder() {
        QTemporaryDir dir;
        writeFile(dir.filePath("plain-file"), "x");
        QVERIFY(!Recorder::make(dir.filePath("plain-file/session")));
        QVERIFY(log_->lines().last().startsWith("[Tovra] scroll recorder: cannot create "));
        // Switched on, but the data folder cannot hold sessions: the capture runs unrecorded.
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("plain-file")));
        qputenv(Recorder::kEnvironmentVariable, "1");
        QVERIFY(!Recorder::ifEnabled());
        qputenv("XDG_DATA_HOME", dataHome);
        QVERIFY(log_->lines().last().startsWith("[Tovra] scroll recorder: cannot create " +
                                                dir.filePath("plain-file")));
    }

    void metaIsWrittenEveryTwentyFrames() {
        QTemporaryDir dir;
        auto recorder = Recorder::make(dir.path());
        const QString metaPath = dir.filePath("meta.json");
        recorder->record(frame(40, 30, 1), "first", 0, 30, 2.0);
        for (int i = 1; i < 19; ++i)
            recorder->record(frame(50, 20, 2), "appended", 3, 30 + 3 * i, 1.0);
        QCOMPARE(recorder->meta().frames.size(), size_t(19));
        QVERIFY(!QFile::exists(metaPath));
        recorder->record(frame(40, 30, 3), "noChange", 0, 84, 1.0);
        QCOMPARE(recorder->meta().frames.size(), size_t(20)); // waits for the queue
        QFile file(metaPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const Recorder::Meta written = Recorder::Meta::fromJson(file.readAll());
        QCOMPARE(written.frames.size(), size_t(20));
        // The first frame fixes the size and scale.
        QCOMPARE(written.frameWidth, 40);
        QCOMPARE(written.frameHeight, 30);
        QCOMPARE(written.scale, 2.0);
        QCOMPARE(written.frames[5],
                 (Recorder::FrameEntry{5, written.frames[5].t, "frame-000005.png", "appended", 3, 45}));
        QVERIFY(written.frames[5].t >= written.frames[4].t);
        recorder->record(frame(40, 30, 4), "lowConfidence", 0, 84, 1.0);
        recorder->finish();
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray json = file.readAll();
        QCOMPARE(Recorder::Meta::fromJson(json).frames.size(), size_t(21));
        // Pretty-printed with sorted keys; integers stay integers.
        QVERIFY(json.indexOf("\"createdAt\"") < json.indexOf("\"frameHeight\""));
        QVERIFY(json.indexOf("\"frames\"") < json.indexOf("\"scale\""));
        QVERIFY(json.contains("\n    \"version\": 1\n"));
        QVERIFY(json.contains("\"rows\": 3,"));
        QVERIFY(QFile::exists(dir.filePath("frame-000020.png")));
        QCOMPARE(QImage(dir.filePath("frame-000000.png")).size(), QSize(40, 30));
    }

    // Frames the folder refuses are logged and left out of the list; meta.json keeps its
    // previous contents.
    void unwrittenFramesAreLoggedAndNotListed_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("read-only folder") << "read-only";
        // The frame is small enough to sit in the file's buffer until the commit.
        QTest::newRow("full file system") << "full";
    }
    void unwrittenFramesAreLoggedAndNotListed() {
        QFETCH(QString, fault);
        QTemporaryDir dir;
        auto recorder = Recorder::make(dir.path());
        recorder->record(frame(40, 30, 1), "first", 0, 30, 1.0);
        recorder->finish();
        QFile meta(dir.filePath("meta.json"));
        QVERIFY(meta.open(QIODevice::ReadOnly));
        const QByteArray before = meta.readAll();
        meta.close();
        {
            std::optional<ReadOnlyFolder> readOnly;
            std::optional<FileSizeLimit> limit;
            if (fault == "read-only") {
                readOnly.emplace(dir.path());
                if (!readOnly->isReadOnly())
                    QSKIP("the folder could not be made read-only for this user");
            } else {
                limit.emplace(16);
            }
            recorder->record(frame(40, 30, 2), "appended", 3, 33, 1.0);
            recorder->finish();
        }
        QCOMPARE(recorder->meta().frames.size(), size_t(1));
        QVERIFY(meta.open(QIODevice::ReadOnly));
        QCOMPARE(meta.readAll(), before);
        meta.close();
        QVERIFY(!QFile::exists(dir.filePath("frame-000001.png")));
        const QStringList failures = log_->lines().filter("[Tovra] scroll recorder: could not write ");
        QCOMPARE(failures.size(), 2);
        QVERIFY(failures[0].contains("frame-000001.png"));
        QVERIFY(failures[1].contains("meta.json"));
        // Later frames keep their own numbers.
        recorder->record(frame(40, 30, 3), "appended", 3, 36, 1.0);
        recorder->finish();
        QCOMPARE(recorder->meta().frames.back().file, QStringLiteral("frame-000002.png"));
        QVERIFY(QFile::exists(dir.filePath("frame-000002.png")));
    }

    void metaDecoding() {
        Recorder::Meta meta;
        meta.createdAt = 1700000000.25;
        meta.frameWidth = 10;
        meta.frameHeight = 20;
        meta.scale = 1.5;
        meta.frames.push_back({0, 0.125, "frame-000000.png", "first", 0, 20});
        const QByteArray json = QJsonDocument(meta.toJson()).toJson();
        QCOMPARE(Recorder::Meta::fromJson(json), meta);
        QByteArray lacking = json;
        lacking.replace("\"total\": 20", "\"totl\": 20");
        QVERIFY_THROWS_EXCEPTION(ScrollSessionDecodingError, Recorder::Meta::fromJson(lacking));
        QByteArray wrongKind = json;
        wrongKind.replace("\"rows\": 0", "\"rows\": \"0\"");
        QVERIFY_THROWS_EXCEPTION(ScrollSessionDecodingError, Recorder::Meta::fromJson(wrongKind));
        QVERIFY_THROWS_EXCEPTION(ScrollSessionDecodingError, Recorder::Meta::fromJson("[1, 2]"));
    }

    void listingSessions() {
        QTemporaryDir dir;
        QCOMPARE(ScrollSessionFixture::sessions(dir.filePath("missing")), QStringList());
        for (const char* name : {"20240102-101010", "20240101-090909", ".20240101-000000", "20240103-000000"})
            QDir(dir.path()).mkdir(name);
        for (const char* name : {"20240102-101010", "20240101-090909", ".20240101-000000"})
            writeFile(dir.filePath(QString(name) + "/meta.json"), "{}");
        writeFile(dir.filePath("20240104-000000"), "not a folder");
        QCOMPARE(ScrollSessionFixture::sessions(dir.path()),
                 (QStringList{dir.filePath("20240101-090909"), dir.filePath("20240102-101010")}));
    }

    void loadingFailures() {
        QTemporaryDir dir;
        try {
            ScrollSessionFixture::load(dir.path());
            QFAIL("loaded without meta.json");
        } catch (const ScrollSessionFixture::LoadError& e) {
            QCOMPARE(e.which(), ScrollSessionFixture::LoadError::Case::missingMeta);
            QCOMPARE(e.detail(), dir.filePath("meta.json"));
        }
        Recorder::Meta meta;
        meta.frames.push_back({0, 0.0, "frame-000000.png", "first", 0, 20});
        writeFile(dir.filePath("meta.json"), QJsonDocument(meta.toJson()).toJson());
        try {
            ScrollSessionFixture::load(dir.path());
            QFAIL("loaded a missing frame");
        } catch (const ScrollSessionFixture::LoadError& e) {
            QCOMPARE(e.which(), ScrollSessionFixture::LoadError::Case::unreadableFrame);
            QCOMPARE(e.detail(), QStringLiteral("frame-000000.png"));
        }
        // A frame name that leads out of the session folder is never opened.
        QVERIFY(frame(8, 8, 1).save(dir.filePath("inside.png")));
        QDir(dir.path()).mkdir("session");
        meta.frames[0].file = "../inside.png";
        writeFile(dir.filePath("session/meta.json"), QJsonDocument(meta.toJson()).toJson());
        QVERIFY_THROWS_EXCEPTION(ScrollSessionFixture::LoadError,
                                 ScrollSessionFixture::load(dir.filePath("session")));
        meta.frames[0].file = "inside.png";
        writeFile(dir.filePath("meta.json"), QJsonDocument(meta.toJson()).toJson());
        QCOMPARE(ScrollSessionFixture::load(dir.path()).frames.size(), size_t(1));
    }

    void recordedSessionReplaysToTheSameResult() {
        const ScrollSynthetic::Scene scene = ScrollSynthetic::richScene(240, 1600, 200, 41);
        QTemporaryDir dir;
        auto recorder = Recorder::make(dir.path());
        ScrollAxisRouter live(true);
        int k = 0;
        for (int p : {0, 0, 45, 90, 140, 120, 185, 230, 300, 360}) {
            const QImage f = scene.frameAt(p, k++);
            const auto r = live.ingest(f);
            recorder->record(f, kindName(r), r.kind.rows, r.totalHeight, 1.0);
        }
        recorder->finish();
        recorder.reset();

        QCOMPARE(ScrollSessionFixture::sessions(QFileInfo(dir.path()).path()).contains(dir.path()), true);
        const auto session = ScrollSessionFixture::load(dir.path());
        QCOMPARE(session.frames.size(), size_t(10));
        ScrollAxisRouter replay(true);
        for (size_t i = 0; i < session.frames.size(); ++i) {
            const auto r = replay.ingest(session.frames[i]);
            const auto& entry = session.meta.frames[i];
            QCOMPARE(kindName(r), entry.kind);
            QCOMPARE(r.kind.rows, entry.rows);
            QCOMPARE(r.totalHeight, entry.total);
        }
        QCOMPARE(replay.stitcher().encodePNG(256), live.stitcher().encodePNG(256));
    }

    void storedSessionReplays() {
        // A session recorded once and kept: its files must stay readable and its
        // frames must still stitch as they did.
        const QString folder = QStringLiteral(BRENZA_FIXTURES_DIR) + "/capture/scroll";
        const QStringList sessions = ScrollSessionFixture::sessions(folder);
        QCOMPARE(sessions.size(), 1);
        const auto session = ScrollSessionFixture::load(sessions.first());
        QVERIFY(session.frames.size() >= 6);
        QCOMPARE(session.meta.version, 1);
        QCOMPARE(session.frames.front().size(), QSize(session.meta.frameWidth, session.meta.frameHeight));
        ScrollAxisRouter replay(true);
        for (size_t i = 0; i < session.frames.size(); ++i) {
            const auto r = replay.ingest(session.frames[i]);
            QCOMPARE(kindName(r), session.meta.frames[i].kind);
            QCOMPARE(r.kind.rows, session.meta.frames[i].rows);
            QCOMPARE(r.totalHeight, session.meta.frames[i].total);
        }
    }
};

QTEST_GUILESS_MAIN(TestScrollRecorder)
#include "tst_scroll_recorder.moc"
