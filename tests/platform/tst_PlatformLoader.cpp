#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/PreferencesStore.h"
#include "platform/Scheduler.h"
#include "platform/Screens.h"
#include "platform/SystemLog.h"
#include "platform/fake/FakeSessionInstance.h"
#include "platform/loader/PlatformLoader.h"
#include "support/FakePlatform.h"
#include "support/ScopedBackend.h"

#include <QTest>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>

namespace {

PlatformLoader::Options recordedInto(const std::shared_ptr<RecordingSystemLog>& log) {
    PlatformLoader::Options options;
    options.log = log;
    return options;
}

class CountedScheduler final : public Scheduler {
public:
    explicit CountedScheduler(std::atomic<int>& made) { ++made; }
    double now() const override { return 0; }
    ScheduledWork schedule(double, std::function<void()>) override { return {}; }
    ScheduledWork repeat(double, std::function<void()>) override { return {}; }
};

} // namespace

class TestPlatformLoader : public QObject {
    Q_OBJECT
private slots:
    void requestedSetComesFromTheEnvironment_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("set");
        QTest::newRow("unset") << QByteArray() << "linux";
        QTest::newRow("fake") << QByteArray("fake") << "fake";
        QTest::newRow("spaced, upper case") << QByteArray(" FAKE ") << "fake";
        QTest::newRow("linux") << QByteArray("linux") << "linux";
    }
    void requestedSetComesFromTheEnvironment() {
        QFETCH(QByteArray, value);
        QFETCH(QString, set);
        if (value.isNull())
            qunsetenv(PlatformLoader::environmentVariable);
        else
            qputenv(PlatformLoader::environmentVariable, value);
        QCOMPARE(PlatformLoader::requestedSet(), set);
        qunsetenv(PlatformLoader::environmentVariable);
    }

    void fakeSetTouchesNothingOfTheDesktopAndSaysSo() {
        auto log = std::make_shared<RecordingSystemLog>();
        const auto services = PlatformLoader::load(PlatformLoader::fakeSet, recordedInto(log));
        QCOMPARE(services->name(), PlatformLoader::fakeSet);
        QVERIFY(log->lines().contains(QStringLiteral("platform: backend set = fake")));
        QVERIFY(std::any_of(log->lines().cbegin(), log->lines().cend(), [](const QString& line) {
            return line.startsWith("platform: fake backends; ");
        }));
        // The fakes are in place: deterministic screens and defaults that write no file.
        QCOMPARE(services->screens().screens().size(), 1);
        QCOMPARE(services->screens().screens().first().frame, QRectF(0, 0, 1440, 900));
        QVERIFY(dynamic_cast<FakeHotkeyRegistrar*>(&services->hotkeyRegistrar()));
        QVERIFY(dynamic_cast<FakeCaptureDisplays*>(&services->captureDisplays()));
        QVERIFY(dynamic_cast<InMemoryPreferencesStore*>(&services->preferencesStore()));
        QVERIFY(dynamic_cast<FakeScreenStreams*>(&services->screenStreams()));
        QVERIFY(dynamic_cast<FakeAudioCapture*>(&services->audioCapture()));
        QVERIFY(dynamic_cast<FakeDictionaryDatabases*>(&services->dictionaryDatabases()));
        QVERIFY(dynamic_cast<FakeSpeechSynthesis*>(&services->speechSynthesis()));
        // No session bus name: a fake program never hands over to a real one.
        QVERIFY(dynamic_cast<FakeSessionInstance*>(services->backend<SessionInstance>().get()));
        QVERIFY(!services->makeSoftwareUpdateFramework());
        // Every facility has a backend; none is null.
        QVERIFY(services->mediaDecoders().previewPlayer());
        QVERIFY(services->textRecognitionEngine());
        QVERIFY(services->imageAnalyzerEngine());
        QVERIFY(services->thumbnailGenerator());
    }

    void linuxSetLogsOneLinePerChoiceAndBuildsNothingYet() {
        auto log = std::make_shared<RecordingSystemLog>();
        const auto services = PlatformLoader::load(PlatformLoader::linuxSet, recordedInto(log));
        QCOMPARE(services->name(), PlatformLoader::linuxSet);
        for (const char* line :
             {"platform: backend set = linux", "platform: screens = Qt screens",
              "platform: keychain = Secret Service", "platform: text recognition = Tesseract",
              "platform: dictionaries = dictd databases in /usr/share/dictd, read directly",
              "platform: speech = espeak-ng, played by Qt Multimedia",
              "platform: screen streams = xcb (shared-memory grabs, Composite pixmaps, XFixes pointer)",
              "platform: sound capture = PulseAudio (output monitor, default microphone)"})
            QVERIFY2(log->lines().contains(QString::fromLatin1(line)), line);
        for (const QString& line : log->lines())
            QVERIFY2(line.startsWith(QStringLiteral("platform: ")), qPrintable(line));
    }

    void unknownSetLoadsLinuxAndSaysSo() {
        auto log = std::make_shared<RecordingSystemLog>();
        const auto services = PlatformLoader::load(QStringLiteral("amiga"), recordedInto(log));
        QCOMPARE(services->name(), PlatformLoader::linuxSet);
        QVERIFY(log->lines().first().contains(QStringLiteral("unknown backend set \"amiga\"")));
    }

    void quietLoadWritesNothing() {
        auto log = std::make_shared<RecordingSystemLog>();
        auto options = recordedInto(log);
        options.logChoices = false;
        PlatformLoader::load(PlatformLoader::fakeSet, options);
        QVERIFY(log->lines().isEmpty());
    }

    void aBackendIsMadeOnceEvenWhenManyThreadsAskAtOnce() {
        std::atomic<int> made{0};
        const auto services =
            PlatformServices::Builder()
                .make<Scheduler>([&made] { return std::make_unique<CountedScheduler>(made); })
                .build();
        QList<QFuture<Scheduler*>> asks;
        for (int i = 0; i < 8; ++i)
            asks.append(QtConcurrent::run([services] { return &services->scheduler(); }));
        for (auto& ask : asks)
            QCOMPARE(ask.result(), &services->scheduler());
        QCOMPARE(made.load(), 1);
    }

    void installationsNestAndEndInAnyOrder() {
        FakePlatform outer;
        PlatformServices& outerServices = outer.install();
        QCOMPARE(&Platform::services(), &outerServices);
        PreferencesStore& outerDefaults = Platform::preferencesStore();
        {
            auto inner = std::make_unique<ScopedBackend<PreferencesStore, InMemoryPreferencesStore>>();
            QCOMPARE(&Platform::preferencesStore(), static_cast<PreferencesStore*>(inner->get()));
            // The swapped services share every other backend with the ones below.
            QCOMPARE(&Platform::screens(), static_cast<Screens*>(outer.screens.get()));
            auto second = std::make_unique<ScopedBackend<Screens, FakeScreens>>();
            // The first one ends before the second: the second stays the current one.
            inner.reset();
            QCOMPARE(&Platform::screens(), static_cast<Screens*>(second->get()));
        }
        QCOMPARE(&Platform::services(), &outerServices);
        // A reference taken before the swaps still reaches the same, live backend.
        outerDefaults.setBool(QStringLiteral("stillAlive"), true);
        QVERIFY(outer.preferences->boolForKey(QStringLiteral("stillAlive")));
    }

    void fakePlatformHandsOutItsMembers() {
        FakePlatform platform;
        platform.screens = std::make_shared<FakeScreens>(QList<ScreenDescription>{
            FakeScreens::display({0, 0, 800, 600}), FakeScreens::display({800, 0, 800, 600})});
        PlatformServices& services = platform.install();
        QCOMPARE(services.screens().screens().size(), 2);
        QCOMPARE(&services.scheduler(), static_cast<Scheduler*>(platform.scheduler.get()));
        QCOMPARE(&Platform::generalClipboard(), static_cast<Clipboard*>(platform.clipboard.get()));
        consoleLine(QStringLiteral("through the fakes"));
        QCOMPARE(platform.systemLog->lines(), QStringList{QStringLiteral("[Tovra] through the fakes")});
    }
};

QTEST_MAIN(TestPlatformLoader)
#include "tst_PlatformLoader.moc"
