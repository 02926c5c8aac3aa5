#include "diagnostics/UpdaterController.h"
#include "platform/PlatformServices.h"
#include "platform/fake/FakeSoftwareUpdateFramework.h"
#include "shared/build/BuildTarget.h"

#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(BuildTarget)

namespace {

class ScopedTarget {
public:
    explicit ScopedTarget(const BuildTarget& target) { BuildTarget::overrideCurrentForTesting(target); }
    ~ScopedTarget() { BuildTarget::overrideCurrentForTesting(std::nullopt); }
};

// Makes the platform offer a fake framework, and remembers the last one made.
class ScopedFramework {
public:
    FakeSoftwareUpdateFramework* last = nullptr;

private:
    Platform::Installation installation_{PlatformServices::Builder(Platform::services())
                                             .softwareUpdates([this] {
                                                 auto framework =
                                                     std::make_unique<FakeSoftwareUpdateFramework>();
                                                 last = framework.get();
                                                 return framework;
                                             })
                                             .build()};
};

} // namespace

class TestUpdater : public QObject {
    Q_OBJECT
private slots:
    void isSupported_data();
    void isSupported();
    void localBuildFlag_data();
    void localBuildFlag();
    void noWrapperWithoutFramework();
    void startsTheFrameworkAndFollowsCanCheck();
    void scheduledUpdateFlow();
    void commandsAndHooks();
    void activatorSkipsUnsetClosures();
};

void TestUpdater::isSupported_data() {
    QTest::addColumn<BuildTarget>("target");
    QTest::addColumn<QString>("bundle");
    QTest::addColumn<bool>("localBuild");
    QTest::addColumn<bool>("supported");
    QTest::newRow("direct app") << BuildTarget::brenzaDirect << "/Applications/Brenza.app" << false << true;
    QTest::newRow("upper-case extension")
        << BuildTarget::brenzaDirect << "/Applications/Brenza.APP" << false << false;
    QTest::newRow("command-line tool") << BuildTarget::brenzaDirect << "/usr/bin/brenza" << false << false;
    QTest::newRow("local build") << BuildTarget::brenzaDirect << "/Applications/Brenza.app" << true << false;
    QTest::newRow("app store") << BuildTarget::brenzaAppStore << "/Applications/Brenza.app" << false << false;
    QTest::newRow("tovra direct") << BuildTarget::tovraDirect << "/Applications/Tovra.app" << false << true;
}

void TestUpdater::isSupported() {
    QFETCH(BuildTarget, target);
    QFETCH(QString, bundle);
    QFETCH(bool, localBuild);
    QFETCH(bool, supported);
    ScopedTarget scoped(target);
    QCOMPARE(UpdaterController::isSupported(bundle, localBuild), supported);
    if (!localBuild) { // this build carries no local-build mark
        ScopedFramework framework;
        QCOMPARE(UpdaterController::makeIfSupported(bundle) != nullptr, supported);
    }
}

void TestUpdater::localBuildFlag_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("local");
    QTest::newRow("missing") << QVariant() << false;
    QTest::newRow("true") << QVariant(true) << true;
    QTest::newRow("false") << QVariant(false) << false;
    QTest::newRow("text YES") << QVariant(QStringLiteral("YES")) << false;
    QTest::newRow("number 1") << QVariant(1) << false;
}

void TestUpdater::localBuildFlag() {
    QFETCH(QVariant, value);
    QFETCH(bool, local);
    QCOMPARE(UpdaterController::localBuildFlag(value), local);
}

void TestUpdater::noWrapperWithoutFramework() {
    // This system has no update framework: even a supported bundle gets no wrapper.
    ScopedTarget scoped(BuildTarget::brenzaDirect);
    QVERIFY(!UpdaterController::makeIfSupported("/Applications/Brenza.app"));
    QVERIFY(!UpdaterController::makeIfSupported(QCoreApplication::applicationFilePath()));
}

void TestUpdater::startsTheFrameworkAndFollowsCanCheck() {
    ScopedTarget scoped(BuildTarget::brenzaDirect);
    ScopedFramework framework;
    auto updater = UpdaterController::makeIfSupported("/Applications/Brenza.app");
    QVERIFY(updater);
    FakeSoftwareUpdateFramework* fake = framework.last;
    QCOMPARE(fake->calls, (QStringList{"start", "setAutomaticDownloads:true"}));
    QVERIFY(fake->delegate);
    QVERIFY(updater->canCheckForUpdates());
    QVERIFY(!updater->availableVersion());
    QVERIFY(!updater->updateReadyToInstall());

    QSignalSpy spy(updater.get(), &UpdaterController::canCheckForUpdatesChanged);
    fake->setCanCheck(false);
    QVERIFY(!updater->canCheckForUpdates());
    QCOMPARE(spy.size(), 1);
    QCOMPARE(fake->observerCount(), 1);
}

void TestUpdater::scheduledUpdateFlow() {
    ScopedTarget scoped(BuildTarget::brenzaDirect);
    ScopedFramework framework;
    auto updater = UpdaterController::makeIfSupported("/Applications/Brenza.app");
    SoftwareUpdateFramework::Delegate& delegate = *framework.last->delegate;

    QVERIFY(delegate.supportsGentleScheduledUpdateReminders());
    QVERIFY(!delegate.shouldHandleShowingScheduledUpdate("2.1", false));
    QCOMPARE(updater->availableVersion(), QStringLiteral("2.1"));
    QVERIFY(!updater->updateReadyToInstall());

    delegate.didDownloadUpdate("2.1");
    QVERIFY(updater->updateReadyToInstall());
    // A later "not ready" report keeps the downloaded flag.
    delegate.shouldHandleShowingScheduledUpdate("2.1", true);
    QVERIFY(updater->updateReadyToInstall());

    delegate.didNotFindUpdate();
    QVERIFY(!updater->availableVersion());
    QVERIFY(!updater->updateReadyToInstall());

    delegate.didFindValidUpdate("2.2");
    QCOMPARE(updater->availableVersion(), QStringLiteral("2.2"));
}

void TestUpdater::commandsAndHooks() {
    ScopedTarget scoped(BuildTarget::brenzaDirect);
    ScopedFramework framework;
    auto updater = UpdaterController::makeIfSupported("/Applications/Brenza.app");
    FakeSoftwareUpdateFramework* fake = framework.last;
    fake->calls.clear();

    updater->checkForUpdates(); // no hook set: straight to the framework
    QStringList events;
    updater->willPresentUpdateUI = [&] { events.append("willPresent"); };
    updater->didFinishUpdateUI = [&] { events.append("didFinish"); };
    updater->checkForUpdates();
    fake->delegate->willShowUpdate();
    fake->delegate->willShowModalAlert();
    fake->delegate->didShowModalAlert();
    fake->delegate->willFinishUpdateSession();
    QCOMPARE(events, (QStringList{"willPresent", "willPresent", "willPresent", "didFinish", "didFinish"}));

    updater->checkForUpdatesInBackgroundIfEnabled();
    QSignalSpy spy(updater.get(), &UpdaterController::automaticallyChecksForUpdatesChanged);
    updater->setAutomaticallyChecksForUpdates(false);
    QCOMPARE(spy.size(), 1);
    QVERIFY(!updater->automaticallyChecksForUpdates());
    updater->checkForUpdatesInBackgroundIfEnabled();
    QCOMPARE(fake->calls, (QStringList{"check", "check", "backgroundCheck", "setAutomaticChecks:false"}));

    QVERIFY(!updater->lastUpdateCheckDate());
    fake->lastCheck = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    QCOMPARE(updater->lastUpdateCheckDate(), QDateTime::fromSecsSinceEpoch(1'700'000'000));
}

void TestUpdater::activatorSkipsUnsetClosures() {
    UpdaterUIActivator activator;
    // Unset closures are skipped.
    activator.didFindValidUpdate("1.0");
    activator.didNotFindUpdate();
    QVERIFY(!activator.shouldHandleShowingScheduledUpdate("1.0", false));
    activator.willShowUpdate();
    QString found;
    activator.onDidFindUpdate = [&](const QString& version) { found = version; };
    activator.didFindValidUpdate("3.0");
    QCOMPARE(found, QStringLiteral("3.0"));
}

QTEST_GUILESS_MAIN(TestUpdater)
#include "tst_Updater.moc"
