#include "app/settingspages/CaptureSettingsSearchEntries.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

// The capture pages' search rows per product and channel, their targets, and their texts.
class TestCaptureSettingsSearchEntries : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { BuildTarget::overrideCurrentForTesting(std::nullopt); }
    void rowsPerBuild_data();
    void rowsPerBuild();
    void effectsRowPerChannel_data();
    void effectsRowPerChannel();
    void everyRowHasATarget();
    void everyKeyHasEnglishText();
    void entriesAreFoundByTheirWords();
};

namespace {

QStringList titleKeys(const QList<SettingsSearchKeys>& rows) {
    QStringList keys;
    for (const SettingsSearchKeys& row : rows)
        keys.append(row.titleKey);
    return keys;
}

const SettingsSearchKeys* row(const QList<SettingsSearchKeys>& rows, const QString& titleKey) {
    for (const SettingsSearchKeys& candidate : rows)
        if (candidate.titleKey == titleKey)
            return &candidate;
    return nullptr;
}

} // namespace

void TestCaptureSettingsSearchEntries::rowsPerBuild_data() {
    QTest::addColumn<BuildTarget>("build");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    const QStringList tovraOnly{"translate.cloud.apiKey", "translate.cloud.endpoint", "translate.auto"};
    const QStringList directOnly{"scroll.settings.auto", "shortcuts.annotateModifier.title",
                                 "screenshot.elementSnap"};
    QTest::newRow("brenza direct") << BuildTarget::brenzaDirect << 41
                                   << directOnly + QStringList{"library.limit"} << tovraOnly;
    QTest::newRow("brenza store") << BuildTarget::brenzaAppStore << 38 << QStringList{"library.limit"}
                                  << tovraOnly + directOnly;
    QTest::newRow("tovra direct") << BuildTarget::tovraDirect << 43 << tovraOnly + directOnly
                                  << QStringList{"library.limit"};
    QTest::newRow("yurla store") << BuildTarget::yurlaAppStore << 37 << QStringList()
                                 << tovraOnly + directOnly + QStringList{"library.limit"};
}

void TestCaptureSettingsSearchEntries::rowsPerBuild() {
    QFETCH(BuildTarget, build);
    QFETCH(int, count);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    BuildTarget::overrideCurrentForTesting(build);
    const QStringList keys = titleKeys(CaptureSettingsSearchEntries::rows());
    QCOMPARE(keys.size(), count);
    QCOMPARE(keys.first(), QStringLiteral("screenshot.dropShadow"));
    QCOMPARE(keys.last(), QStringLiteral("card.dismiss"));
    for (const QString& key : present)
        QVERIFY2(keys.contains(key), qPrintable(key));
    for (const QString& key : absent)
        QVERIFY2(!keys.contains(key), qPrintable(key));
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
}

void TestCaptureSettingsSearchEntries::effectsRowPerChannel_data() {
    QTest::addColumn<BuildTarget>("build");
    QTest::addColumn<QStringList>("extraKeys");
    QTest::addColumn<QString>("keywords");
    const QString words = QString::fromUtf8("鼠标特效 点按 高亮 涟漪 spotlight ripple 录屏");
    QTest::newRow("direct") << BuildTarget::brenzaDirect
                            << QStringList{"present.effects.cursor", "record.effects.ripple",
                                           "record.effects.keys", "present.effects.spotlight"}
                            << words + QString::fromUtf8(" 按键 key keystroke");
    QTest::newRow("store") << BuildTarget::brenzaAppStore
                           << QStringList{"present.effects.cursor", "record.effects.ripple",
                                          "present.effects.spotlight"}
                           << words;
}

void TestCaptureSettingsSearchEntries::effectsRowPerChannel() {
    QFETCH(BuildTarget, build);
    QFETCH(QStringList, extraKeys);
    QFETCH(QString, keywords);
    BuildTarget::overrideCurrentForTesting(build);
    const QList<SettingsSearchKeys> rows = CaptureSettingsSearchEntries::rows();
    const SettingsSearchKeys* effects = row(rows, QStringLiteral("record.bar.effects"));
    QVERIFY(effects);
    QCOMPARE(effects->extraKeys, extraKeys);
    QCOMPARE(effects->keywords, keywords);
    QCOMPARE(effects->target,
             (SettingsTarget{SettingsSection::recording, {}, {}, SettingsAnchor::captureRecording, {}}));
}

void TestCaptureSettingsSearchEntries::everyRowHasATarget() {
    BuildTarget::overrideCurrentForTesting(BuildTarget::tovraDirect);
    const QList<SettingsSearchKeys> rows = CaptureSettingsSearchEntries::rows();
    // The history row opens the translation page's sub-tab and names no anchor.
    const SettingsSearchKeys* history = row(rows, QStringLiteral("translate.sub.history"));
    QVERIFY(history);
    QCOMPARE(history->target,
             (SettingsTarget{SettingsSection::translation, {}, TranslationSubTab::history, {}, {}}));
    for (const SettingsSearchKeys& each : rows) {
        QVERIFY(!each.target.clipboardSubTab && !each.target.shortcutID);
        if (&each != history)
            QVERIFY2(each.target.anchor && !each.target.translationSubTab, qPrintable(each.titleKey));
        QVERIFY2(!each.keywords.isEmpty() && each.keywords == each.keywords.toLower(),
                 qPrintable(each.titleKey));
    }
    QCOMPARE(row(rows, QStringLiteral("scroll.settings.auto"))->target,
             (SettingsTarget{SettingsSection::screenshot, {}, {}, SettingsAnchor::captureScreenshot, {}}));
    QCOMPARE(row(rows, QStringLiteral("capture.rec.camera.quality"))->target.anchor,
             SettingsAnchor::captureCamera);
    QCOMPARE(row(rows, QStringLiteral("capture.pin.shadow"))->target.section, SettingsSection::pin);
    // Shape lists its choices only; the others put their description first.
    QCOMPARE(row(rows, QStringLiteral("capture.rec.camera.shape"))->extraKeys.first(),
             QStringLiteral("record.camera.shape.circle"));
    QCOMPARE(row(rows, QStringLiteral("capture.rec.camera.size"))->extraKeys.first(),
             QStringLiteral("capture.rec.camera.size.desc"));
}

void TestCaptureSettingsSearchEntries::everyKeyHasEnglishText() {
    QFile file(QStringLiteral(":/Localization/en.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject english = QJsonDocument::fromJson(file.readAll()).object();
    QVERIFY(!english.isEmpty());
    for (const BuildTarget& build : {BuildTarget::tovraDirect, BuildTarget::brenzaDirect}) {
        BuildTarget::overrideCurrentForTesting(build);
        for (const SettingsSearchKeys& each : CaptureSettingsSearchEntries::rows())
            for (const QString& key : QStringList{each.titleKey} + each.extraKeys)
                QVERIFY2(english.value(key).isString(), qPrintable(key));
    }
}

void TestCaptureSettingsSearchEntries::entriesAreFoundByTheirWords() {
    BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
    const QList<SettingsSearchEntry> entries = CaptureSettingsSearchEntries::entries();
    const QList<SettingsSearchKeys> rows = CaptureSettingsSearchEntries::rows();
    QCOMPARE(entries.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(entries[i].title, L(rows[i].titleKey));
        QCOMPARE(entries[i].target, rows[i].target);
    }
    // Keywords are searched as they stand, in whatever interface language.
    const auto scrolling = SettingsSearchMatching::matches(QString::fromUtf8("长截图"), entries);
    QCOMPARE(scrolling.size(), 1);
    QCOMPARE(scrolling.first().title, L("scroll.settings.auto"));
    // An extra key's text is searched too.
    const auto blur = SettingsSearchMatching::matches(L("record.camera.background.blur"), entries);
    QVERIFY(!blur.isEmpty());
    QCOMPARE(blur.first().title, L("capture.rec.camera.background"));
}

QTEST_MAIN(TestCaptureSettingsSearchEntries)
#include "tst_capture_settings_search_entries.moc"
