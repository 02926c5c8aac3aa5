#include "diagnostics/SiblingApp.h"
#include "platform/PlatformServices.h"
#include "platform/fake/FakeRunningApplications.h"
#include "platform/linux/SessionBusRunningApplications.h"
#include "shared/build/BuildTarget.h"
#include "shared/settings/AppSettings.h"
#include "support/PrivateBus.h"
#include "support/ScopedBackend.h"

#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(BuildTarget)

namespace {

class ScopedTarget {
public:
    explicit ScopedTarget(const BuildTarget& target) { BuildTarget::overrideCurrentForTesting(target); }
    ~ScopedTarget() { BuildTarget::overrideCurrentForTesting(std::nullopt); }
};

} // namespace

class TestSiblingApp : public QObject {
    Q_OBJECT
private slots:
    void siblingOfEachProduct_data();
    void siblingOfEachProduct();
    void matches_data();
    void matches();
    void isRunningSkipsOwnCopies();
    void shouldYieldCapture_data();
    void shouldYieldCapture();
    void sessionBusListsAnnouncedPrograms();
};

void TestSiblingApp::siblingOfEachProduct_data() {
    QTest::addColumn<BuildTarget>("target");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("name");
    QTest::newRow("tovra") << BuildTarget::tovraDirect << "app.tovra.brenza"
                           << "Brenza";
    QTest::newRow("brenza") << BuildTarget::brenzaAppStore << "app.tovra"
                            << "Tovra";
    QTest::newRow("yurla") << BuildTarget::yurlaDirect << "app.tovra"
                           << "Tovra";
}

void TestSiblingApp::siblingOfEachProduct() {
    QFETCH(BuildTarget, target);
    QFETCH(QString, identifier);
    QFETCH(QString, name);
    ScopedTarget scoped(target);
    QCOMPARE(SiblingApp::applicationID(), identifier);
    QCOMPARE(SiblingApp::displayName(), name);
}

void TestSiblingApp::matches_data() {
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("match");
    // Running the capture product: the sibling is the clipboard product.
    QTest::newRow("tovra itself") << "app.tovra"
                                  << "app.tovra" << true;
    QTest::newRow("tovra extended") << "app.tovra.extra"
                                    << "app.tovra" << true;
    QTest::newRow("only starts like brenza") << "app.tovra.brenzaX"
                                             << "app.tovra" << true;
    QTest::newRow("brenza") << "app.tovra.brenza"
                            << "app.tovra" << false;
    QTest::newRow("brenza extended") << "app.tovra.brenza.x"
                                     << "app.tovra" << false;
    QTest::newRow("yurla") << "app.tovra.yurla"
                           << "app.tovra" << false;
    QTest::newRow("no dot") << "app.tovrax"
                            << "app.tovra" << false;
    QTest::newRow("case differs") << "App.Tovra"
                                  << "app.tovra" << false;
    // Running the clipboard product: the sibling is the capture product.
    QTest::newRow("brenza for tovra") << "app.tovra.brenza"
                                      << "app.tovra.brenza" << true;
    QTest::newRow("brenza beta for tovra") << "app.tovra.brenza.beta"
                                           << "app.tovra.brenza" << true;
    QTest::newRow("brenzaX for tovra") << "app.tovra.brenzaX"
                                       << "app.tovra.brenza" << false;
    QTest::newRow("tovra for tovra") << "app.tovra"
                                     << "app.tovra.brenza" << false;
}

void TestSiblingApp::matches() {
    QFETCH(QString, identifier);
    QFETCH(QString, prefix);
    QFETCH(bool, match);
    QCOMPARE(SiblingApp::matches(identifier, prefix), match);
}

void TestSiblingApp::isRunningSkipsOwnCopies() {
    ScopedTarget scoped(BuildTarget::brenzaDirect);
    const ScopedBackend<RunningApplications, FakeRunningApplications> fake;
    fake->applications = {{"app.tovra.brenza", 10, {}},
                          {"app.tovra.brenza", 11, {}},
                          {"app.tovra.yurla", 12, {}},
                          {"", 13, {}},
                          {"app.tovrax", 14, {}}};
    QVERIFY(!SiblingApp::isRunning());
    fake->applications.append({"app.tovra.extra", 15, {}});
    QVERIFY(SiblingApp::isRunning());
}

void TestSiblingApp::shouldYieldCapture_data() {
    QTest::addColumn<BuildTarget>("target");
    QTest::addColumn<bool>("handledBySibling");
    QTest::addColumn<bool>("yield");
    QTest::newRow("tovra, on") << BuildTarget::tovraDirect << true << true;
    QTest::newRow("tovra, off") << BuildTarget::tovraAppStore << false << false;
    QTest::newRow("brenza, on") << BuildTarget::brenzaDirect << true << false;
    QTest::newRow("yurla, on") << BuildTarget::yurlaDirect << true << false;
}

void TestSiblingApp::shouldYieldCapture() {
    QFETCH(BuildTarget, target);
    QFETCH(bool, handledBySibling);
    QFETCH(bool, yield);
    ScopedTarget scoped(target);
    AppSettings settings;
    settings.captureHandledBySiblingApp = handledBySibling;
    QCOMPARE(SiblingApp::shouldYieldCapture(settings), yield);
}

void TestSiblingApp::sessionBusListsAnnouncedPrograms() {
    PrivateBus bus;
    if (bus.address().isEmpty())
        QSKIP("dbus-daemon could not be started");
    ScopedTarget scoped(BuildTarget::brenzaDirect);
    auto own = std::make_unique<SessionBusRunningApplications>(bus.address());
    SessionBusRunningApplications* applications = own.get();
    QVERIFY(applications->isConnected());
    const ScopedBackend<RunningApplications, SessionBusRunningApplications> installed(
        std::shared_ptr<SessionBusRunningApplications>(std::move(own)));

    QVERIFY(applications->announce("app.tovra.brenza"));
    SessionBusRunningApplications secondCopy(bus.address());
    QVERIFY(secondCopy.announce("app.tovra.brenza"));
    QVERIFY(applications->applicationIDs().contains("app.tovra.brenza"));
    for (const QString& name : applications->applicationIDs())
        QVERIFY(!name.startsWith(':'));
    const QList<RunningApplication> copies = applications->instancesOf("app.tovra.brenza");
    QCOMPARE(copies.size(), 2);
    for (const RunningApplication& copy : copies) {
        QCOMPARE(copy.processIdentifier, QCoreApplication::applicationPid());
        QCOMPARE(copy.bundlePath, QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath());
    }
    // Our own copies never count as the sibling.
    QVERIFY(!SiblingApp::isRunning());

    QSignalSpy changed(applications, &RunningApplications::changed);
    SessionBusRunningApplications clipboardProduct(bus.address());
    QVERIFY(clipboardProduct.announce("app.tovra"));
    QVERIFY(changed.wait(5000));
    QVERIFY(SiblingApp::isRunning());
}

QTEST_GUILESS_MAIN(TestSiblingApp)
#include "tst_SiblingApp.moc"
