#include "shared/build/BuildTarget.h"

#include <QTest>

using Switch = bool (BuildTarget::*)() const;
Q_DECLARE_METATYPE(Switch)
Q_DECLARE_METATYPE(BuildProduct)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestBuildTarget : public QObject {
    Q_OBJECT
private slots:
    void productForApplicationID_data();
    void productForApplicationID();
    void switchesOverAllTargets_data();
    void switchesOverAllTargets();
    void namesAndAddresses();
    void rawValues();
    void currentIsThisBuild();
};

void TestBuildTarget::productForApplicationID_data() {
    QTest::addColumn<std::optional<QString>>("identifier");
    QTest::addColumn<BuildProduct>("product");
    QTest::newRow("none") << std::optional<QString>() << BuildProduct::tovra;
    QTest::newRow("brenza prefix") << std::optional<QString>("app.tovra.brenza") << BuildProduct::brenza;
    QTest::newRow("brenza dotted") << std::optional<QString>("app.tovra.brenza.debug")
                                   << BuildProduct::brenza;
    QTest::newRow("brenza letters") << std::optional<QString>("app.tovra.brenzaX") << BuildProduct::brenza;
    QTest::newRow("yurla alone") << std::optional<QString>("app.tovra.yurla") << BuildProduct::yurla;
    QTest::newRow("bare tovra") << std::optional<QString>("app.tovra") << BuildProduct::tovra;
    QTest::newRow("unrelated") << std::optional<QString>("org.example.thing") << BuildProduct::tovra;
    QTest::newRow("capitals") << std::optional<QString>("APP.TOVRA.BRENZA") << BuildProduct::tovra;
}

void TestBuildTarget::productForApplicationID() {
    QFETCH(std::optional<QString>, identifier);
    QFETCH(BuildProduct, product);
    QCOMPARE(BuildTarget::productForApplicationID(identifier), product);
}

void TestBuildTarget::switchesOverAllTargets_data() {
    QTest::addColumn<Switch>("feature");
    QTest::addColumn<QString>("expected"); // one letter per target, in the order of all()
    QTest::newRow("recentCapturesShelfEnabled") << &BuildTarget::recentCapturesShelfEnabled << "NNYYNN";
    QTest::newRow("historySyncEnabled") << &BuildTarget::historySyncEnabled << "YYNNNN";
    QTest::newRow("translationCloudProvidersEnabled")
        << &BuildTarget::translationCloudProvidersEnabled << "YYNNNN";
    QTest::newRow("clipboardHistoryEnabled") << &BuildTarget::clipboardHistoryEnabled << "YYNNNN";
    QTest::newRow("accentColorSettingEnabled") << &BuildTarget::accentColorSettingEnabled << "YYNNNN";
    QTest::newRow("textExpansionEnabled") << &BuildTarget::textExpansionEnabled << "YNNNNN";
    QTest::newRow("postEventPasteEnabled") << &BuildTarget::postEventPasteEnabled << "YNNNNN";
    QTest::newRow("stickerBoardRestoreEnabled") << &BuildTarget::stickerBoardRestoreEnabled << "NNNNYY";
    QTest::newRow("systemPermissionsListed") << &BuildTarget::systemPermissionsListed << "YYYYNN";
    QTest::newRow("launchesAtLoginByDefault") << &BuildTarget::launchesAtLoginByDefault << "YNYNNN";
    QTest::newRow("websiteLinkEnabled") << &BuildTarget::websiteLinkEnabled << "YNYNYN";
    QTest::newRow("autoScrollCaptureEnabled") << &BuildTarget::autoScrollCaptureEnabled << "YNYNYN";
    QTest::newRow("globalKeyboardMonitoringEnabled")
        << &BuildTarget::globalKeyboardMonitoringEnabled << "YNYNYN";
    QTest::newRow("axElementDetectionEnabled") << &BuildTarget::axElementDetectionEnabled << "YNYNYN";
    QTest::newRow("recordingKeyPillEnabled") << &BuildTarget::recordingKeyPillEnabled << "YNYNYN";
    QTest::newRow("fullDiskAccessRelevant") << &BuildTarget::fullDiskAccessRelevant << "YNYNYN";
    QTest::newRow("accessibilityPermissionOffered")
        << &BuildTarget::accessibilityPermissionOffered << "YNYNYN";
    QTest::newRow("softwareUpdatesEnabled") << &BuildTarget::softwareUpdatesEnabled << "YNYNYN";
}

void TestBuildTarget::switchesOverAllTargets() {
    QFETCH(Switch, feature);
    QFETCH(QString, expected);
    const QList<BuildTarget> targets = BuildTarget::all();
    QCOMPARE(targets.size(), 6);
    QString actual;
    for (const BuildTarget& target : targets)
        actual += (target.*feature)() ? 'Y' : 'N';
    QCOMPARE(actual, expected);
}

void TestBuildTarget::namesAndAddresses() {
    const QList<BuildTarget> all = BuildTarget::all();
    QCOMPARE(all.first(), BuildTarget::tovraDirect);
    QCOMPARE(all.last(), BuildTarget::yurlaAppStore);
    QCOMPARE(BuildTarget::yurlaAppStore.name(), "yurla-appStore");
    QCOMPARE(BuildTarget::brenzaDirect.name(), "brenza-direct");
    QCOMPARE(BuildTarget::brenzaDirect.displayName(), "Brenza");
    QCOMPARE(BuildTarget::brenzaAppStore.applicationID(), "app.tovra.brenza");
    QCOMPARE(BuildTarget::tovraDirect.applicationID(), "app.tovra");
    QCOMPARE(BuildTarget::yurlaDirect.captureFolderName(), "Yurla");
    QVERIFY(BuildTarget::brenzaAppStore.privacyPolicyURL().toString().endsWith("/app-store-privacy"));
    QVERIFY(BuildTarget::brenzaDirect.privacyPolicyURL().toString().endsWith("/privacy"));
    QVERIFY(!BuildTarget::brenzaDirect.privacyPolicyURL().toString().endsWith("/app-store-privacy"));
    QCOMPARE(BuildTarget::brenzaDirect.websiteURL().scheme(), "https");
    QCOMPARE(BuildTarget::nonTovraApplicationIDPrefixes(),
             QStringList({"app.tovra.brenza", "app.tovra.yurla"}));
    QSet<BuildTarget> distinct(all.begin(), all.end());
    QCOMPARE(distinct.size(), 6);
}

void TestBuildTarget::rawValues() {
    QCOMPARE(fromRawValue<BuildProduct>("Brenza"), std::nullopt);
    QCOMPARE(fromRawValue<BuildProduct>("brenza"), BuildProduct::brenza);
    QCOMPARE(fromRawValue<BuildChannel>("appStore"), BuildChannel::appStore);
    QCOMPARE(allCases<BuildProduct>(),
             QList<BuildProduct>({BuildProduct::tovra, BuildProduct::brenza, BuildProduct::yurla}));
}

void TestBuildTarget::currentIsThisBuild() {
    QCOMPARE(BuildTarget::current(), BuildTarget::brenzaDirect);
    BuildTarget::overrideCurrentForTesting(BuildTarget::yurlaAppStore);
    QCOMPARE(BuildTarget::current(), BuildTarget::yurlaAppStore);
    BuildTarget::overrideCurrentForTesting(std::nullopt);
    QCOMPARE(BuildTarget::current(), BuildTarget::brenzaDirect);
}

QTEST_GUILESS_MAIN(TestBuildTarget)
#include "tst_BuildTarget.moc"
