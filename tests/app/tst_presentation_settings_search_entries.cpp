#include "app/settingspages/PresentationSettingsSearchEntries.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// The presentation page's search rows per channel, their targets, and their texts.
class TestPresentationSettingsSearchEntries : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { BuildTarget::overrideCurrentForTesting(std::nullopt); }
    void rowsPerChannel_data();
    void rowsPerChannel();
    void everyKeyHasEnglishText();
    void entriesAreFoundByTheirWords();
};

void TestPresentationSettingsSearchEntries::rowsPerChannel_data() {
    QTest::addColumn<BuildTarget>("build");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("effectKeys");
    const QStringList three{"present.effects.cursor", "present.effects.spotlight", "present.effects.ripple"};
    QTest::newRow("direct") << BuildTarget::brenzaDirect << 10 << three + QStringList{"present.effects.keys"};
    QTest::newRow("store") << BuildTarget::brenzaAppStore << 9 << three;
    QTest::newRow("tovra store") << BuildTarget::tovraAppStore << 9 << three;
}

void TestPresentationSettingsSearchEntries::rowsPerChannel() {
    QFETCH(BuildTarget, build);
    QFETCH(int, count);
    QFETCH(QStringList, effectKeys);
    BuildTarget::overrideCurrentForTesting(build);
    const QList<SettingsSearchKeys> rows = PresentationSettingsSearchEntries::rows();
    QCOMPARE(rows.size(), count);
    for (const SettingsSearchKeys& row : rows) {
        QCOMPARE(row.target.section, SettingsSection::presentation);
        QVERIFY2(row.target.anchor, qPrintable(row.titleKey));
        QVERIFY(!row.target.clipboardSubTab && !row.target.translationSubTab && !row.target.shortcutID);
    }
    // The shortcut rows lead to this page's group, not to the shortcuts page.
    QCOMPARE(rows.at(0).titleKey, QStringLiteral("shortcuts.presentation.title"));
    QCOMPARE(rows.at(1).target.anchor, SettingsAnchor::presentationShortcuts);
    QCOMPARE(rows.at(7).titleKey, QStringLiteral("present.settings.effects"));
    QCOMPARE(rows.at(7).extraKeys, effectKeys);
    // The hold-modifier row comes last although it leads to the general group.
    const SettingsSearchKeys& last = rows.last();
    if (build.channel == BuildChannel::direct) {
        QCOMPARE(last.titleKey, QStringLiteral("present.settings.holdModifier"));
        QCOMPARE(last.target.anchor, SettingsAnchor::presentationGeneral);
    } else {
        QCOMPARE(last.titleKey, QStringLiteral("present.settings.spotlightRadius"));
    }
}

void TestPresentationSettingsSearchEntries::everyKeyHasEnglishText() {
    QFile file(QStringLiteral(":/Localization/en.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject english = QJsonDocument::fromJson(file.readAll()).object();
    QVERIFY(!english.isEmpty());
    BuildTarget::overrideCurrentForTesting(BuildTarget::tovraDirect);
    for (const SettingsSearchKeys& row : PresentationSettingsSearchEntries::rows())
        for (const QString& key : QStringList{row.titleKey} + row.extraKeys)
            QVERIFY2(english.value(key).isString(), qPrintable(key));
}

void TestPresentationSettingsSearchEntries::entriesAreFoundByTheirWords() {
    BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
    const QList<SettingsSearchEntry> entries = PresentationSettingsSearchEntries::entries();
    const QList<SettingsSearchKeys> rows = PresentationSettingsSearchEntries::rows();
    QCOMPARE(entries.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(entries[i].title, L(rows[i].titleKey));
        QCOMPARE(entries[i].target, rows[i].target);
    }
    QVERIFY(entries.first().id != PresentationSettingsSearchEntries::entries().first().id);
    // Chinese keywords match whatever the interface language; an extra key's text matches too.
    const auto spotlight = SettingsSearchMatching::matches(QString::fromUtf8("聚光灯"), entries);
    QCOMPARE(spotlight.size(), 2);
    QCOMPARE(spotlight.at(1).title, L("present.settings.spotlightRadius"));
    const auto keys = SettingsSearchMatching::matches(L("present.effects.keys"), entries);
    QCOMPARE(keys.size(), 1);
    QCOMPARE(keys.first().title, L("present.settings.effects"));
}

QTEST_MAIN(TestPresentationSettingsSearchEntries)
#include "tst_presentation_settings_search_entries.moc"
