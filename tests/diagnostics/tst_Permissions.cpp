#include "diagnostics/SystemPermissions.h"
#include "platform/PlatformServices.h"
#include "platform/fake/FakePrivacyAccess.h"
#include "platform/linux/LinuxPrivacyAccess.h"
#include "shared/build/BuildTarget.h"
#include "support/ScopedOverrides.h"

#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(BuildTarget)
Q_DECLARE_METATYPE(TovraSystemPermission)

namespace {

using P = TovraSystemPermission;

class ScopedTarget {
public:
    explicit ScopedTarget(const BuildTarget& target) { BuildTarget::overrideCurrentForTesting(target); }
    ~ScopedTarget() { BuildTarget::overrideCurrentForTesting(std::nullopt); }
};

using ScopedAccess = ScopedBackend<PrivacyAccess, FakePrivacyAccess>;

} // namespace

class TestPermissions : public QObject {
    Q_OBJECT
private slots:
    void caseTable();
    void visiblePerProductAndChannel_data();
    void visiblePerProductAndChannel();
    void snapshotAsksEachVisiblePermission();
    void featureTextSplitting_data();
    void featureTextSplitting();
    void accessibilityFeaturesWithTextExpansion();
    void textsComeFromTheTable();
    void requestLeadsToTheSettingsEvenWhenDenied();
    void linuxCameraNeedsAnAnsweringDevice();
    void linuxFullDiskAccessIsGranted();
};

void TestPermissions::caseTable() {
    QCOMPARE(allCases<P>(),
             (QList<P>{P::accessibility, P::screenRecording, P::microphone, P::camera, P::fullDiskAccess}));
    QStringList rows;
    for (const P p : allCases<P>())
        rows.append(toRawValue(p) + ' ' + (isOptional(p) ? "optional" : "required") + ' ' +
                    (requiresRelaunch(p) ? "relaunch" : "-") + ' ' + iconName(p));
    QCOMPARE(rows,
             (QStringList{"accessibility required - accessibility",
                          "screenRecording required relaunch camera.viewfinder", "microphone optional - mic",
                          "camera optional - video", "fullDiskAccess optional relaunch externaldrive"}));
    QCOMPARE(fromRawValue<P>("screenRecording"), P::screenRecording);
    QVERIFY(!fromRawValue<P>("ScreenRecording"));
}

void TestPermissions::visiblePerProductAndChannel_data() {
    QTest::addColumn<BuildTarget>("target");
    QTest::addColumn<QList<P>>("visible");
    const QList<P> all{P::accessibility, P::screenRecording, P::microphone, P::camera, P::fullDiskAccess};
    const QList<P> store{P::screenRecording, P::microphone, P::camera};
    QTest::newRow("tovra-direct") << BuildTarget::tovraDirect << all;
    QTest::newRow("tovra-appStore") << BuildTarget::tovraAppStore << store;
    QTest::newRow("brenza-direct") << BuildTarget::brenzaDirect << all;
    QTest::newRow("brenza-appStore") << BuildTarget::brenzaAppStore << store;
    QTest::newRow("yurla-direct") << BuildTarget::yurlaDirect << QList<P>{};
    QTest::newRow("yurla-appStore") << BuildTarget::yurlaAppStore << QList<P>{};
}

void TestPermissions::visiblePerProductAndChannel() {
    QFETCH(BuildTarget, target);
    QFETCH(QList<P>, visible);
    ScopedTarget scoped(target);
    ScopedAccess access;
    QCOMPARE(SystemPermissions::visible(), visible);
    const QList<SystemPermissions::Row> rows = SystemPermissions::snapshot();
    QCOMPARE(rows.size(), visible.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        QCOMPARE(rows[i].id(), toRawValue(visible[i]));
}

void TestPermissions::snapshotAsksEachVisiblePermission() {
    ScopedTarget scoped(BuildTarget::brenzaDirect);
    ScopedAccess access;
    access->screen = true;
    access->camera = true;
    using Row = SystemPermissions::Row;
    QCOMPARE(SystemPermissions::snapshot(), (QList<Row>{{P::accessibility, false},
                                                        {P::screenRecording, true},
                                                        {P::microphone, false},
                                                        {P::camera, true},
                                                        {P::fullDiskAccess, false}}));
    access->accessibility = true;
    access->fullDisk = true;
    QVERIFY(isGranted(P::accessibility));
    QVERIFY(SystemPermissions::hasFullDiskAccess());
    QVERIFY(isGranted(P::fullDiskAccess));
}

void TestPermissions::featureTextSplitting_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("trimmed, blanks dropped") << "a\n  b \t\n\n" << QStringList{"a", "b"};
    QTest::newRow("single") << "only" << QStringList{"only"};
    QTest::newRow("carriage return kept") << "a\r\nb" << QStringList{"a\r", "b"};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestPermissions::featureTextSplitting() {
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QCOMPARE(featureItems(text), items);
}

void TestPermissions::accessibilityFeaturesWithTextExpansion() {
    QStringList withoutExpansion;
    {
        ScopedTarget scoped(BuildTarget::brenzaDirect);
        withoutExpansion = featureList(P::accessibility);
    }
    QVERIFY(!withoutExpansion.isEmpty());
    QVERIFY(!withoutExpansion.contains(QStringLiteral("Text expansion")));
    ScopedTarget scoped(BuildTarget::tovraDirect);
    QCOMPARE(featureList(P::accessibility), withoutExpansion + QStringList{"Text expansion"});
    // Other permissions never get the item.
    QVERIFY(!featureList(P::camera).contains(QStringLiteral("Text expansion")));
}

void TestPermissions::textsComeFromTheTable() {
    for (const P p : allCases<P>()) {
        const QString prefix = "perm." + toRawValue(p) + '.';
        QVERIFY2(title(p) != prefix + "title", qPrintable(prefix));
        QVERIFY(usageDescription(p) != prefix + "usage");
        QVERIFY(!usageDescription(p).contains(QStringLiteral("{appName}")));
        QVERIFY(settingsPaneName(p) != prefix + "pane");
        QVERIFY(featureList(p) != QStringList{prefix + "features"});
    }
    QCOMPARE(title(P::screenRecording), QStringLiteral("Screen Recording"));
}

void TestPermissions::requestLeadsToTheSettingsEvenWhenDenied() {
    ScopedAccess access;
    requestAccessAndOpenSettings(P::microphone);
    QCOMPARE(access->openedPanes, QStringList{"microphone"});

    // Where the system has no settings pane, the request is logged and nothing else happens.
    const ScopedBackend<PrivacyAccess, LinuxPrivacyAccess> linuxAccess;
    ScopedSystemLog log;
    requestAccessAndOpenSettings(P::screenRecording);
    QCOMPARE(log.lines(),
             QStringList{"[Tovra] no settings pane for the permission screenRecording on this system"});
}

void TestPermissions::linuxCameraNeedsAnAnsweringDevice() {
    QTemporaryDir devices;
    QVERIFY(!LinuxPrivacyAccess(devices.path()).hasAnsweringCamera());
    // A file named like a device that does not answer the capability query.
    QFile fake(devices.filePath("video0"));
    QVERIFY(fake.open(QIODevice::WriteOnly));
    fake.close();
    QVERIFY(!LinuxPrivacyAccess(devices.path()).hasAnsweringCamera());
}

void TestPermissions::linuxFullDiskAccessIsGranted() {
    QVERIFY(LinuxPrivacyAccess().hasFullDiskAccess());
}

QTEST_GUILESS_MAIN(TestPermissions)
#include "tst_Permissions.moc"
