#include "platform/fake/TableLanguageNames.h"
#include "shared/localization/AppLanguage.h"
#include "shared/localization/LanguageDisplayName.h"
#include "shared/localization/Localization.h"
#include "shared/localization/TextFormatter.h"
#include "support/ScopedOverrides.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(AppLanguageResolved)
Q_DECLARE_METATYPE(AppLanguage)
Q_DECLARE_METATYPE(QList<FormatArgument>)

namespace {

void writeFile(const QString& path, const QByteArray& contents) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// A resource folder of our own with an English and optionally a German table.
struct TableFolder {
    QTemporaryDir dir;
    LocalizationSources sources() const { return {dir.path(), {}}; }
    QString path(const QString& relative) const { return dir.filePath(relative); }
};

} // namespace

class TestLocalization : public QObject {
    Q_OBJECT
private slots:
    void formatting_data();
    void formatting();
    void lookupFallsBackFromTableToEnglishToKey();
    void appNameIsFilledBeforeFormatting();
    void applyMissingLanguageGivesEnglishAndMissingSource();
    void applySystemOutsideSupportedSetResolvesToEnglish();
    void applyNotifiesEveryTimeAndRereads();
    void tableWithOneNonStringMemberIsRejectedWhole();
    void countedTextTakesTheLanguagesForm_data();
    void countedTextTakesTheLanguagesForm();
    void resourceBundleIsFoundInAnyCandidate();
    void mainFolderWinsOverResourceBundle();
    void diagnosticLine();
    void compiledInEnglishTableHasTheKeys();
    void everyLanguageShipsAWholeTable_data();
    void everyLanguageShipsAWholeTable();
    void preferredLanguageResolution_data();
    void preferredLanguageResolution();
    void appLanguageValues();
    void languageDisplayNames();
};

void TestLocalization::formatting_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<FormatArgument>>("arguments");
    QTest::addColumn<QString>("expected");
    using A = QList<FormatArgument>;
    QTest::newRow("integer") << "%d items" << A{qint64(3)} << "3 items";
    QTest::newRow("long") << "%ld of %ld" << A{qint64(2), qint64(9)} << "2 of 9";
    QTest::newRow("text") << "Saved to %@." << A{QString("Pictures")} << "Saved to Pictures.";
    QTest::newRow("fixed decimals no locale") << "%.1f s" << A{2.5} << "2.5 s";
    QTest::newRow("rounding") << "%.2f" << A{1.005} << QString::number(1.005, 'f', 2);
    QTest::newRow("percent") << "100%% done %d" << A{qint64(1)} << "100% done 1";
    QTest::newRow("positional") << "%2$@ then %1$@" << A{QString("a"), QString("b")} << "b then a";
    QTest::newRow("missing argument") << "%@ and %@ and %d" << A{QString("one")} << "one and  and ";
    QTest::newRow("mismatched kinds") << "%d/%@/%.1f" << A{QString("x"), qint64(4), QString("y")} << "x/4/y";
    QTest::newRow("position out of range") << "%9$@!" << A{QString("a")} << "!";
    QTest::newRow("position zero") << "%0$@!" << A{QString("a")} << "!";
    QTest::newRow("unknown conversion kept") << "%q%n%x" << A{qint64(1)} << "%q%n%x";
    QTest::newRow("trailing percent") << "50%" << A{qint64(1)} << "50%";
    QTest::newRow("huge precision capped") << "%.999999999f" << A{1.0} << QString::number(1.0, 'f', 30);
    QTest::newRow("double as integer") << "%d" << A{7.9} << "7";
    QTest::newRow("non-finite") << "%d %.1f" << A{qInf(), qQNaN()} << "inf nan";
}

void TestLocalization::formatting() {
    QFETCH(QString, text);
    QFETCH(QList<FormatArgument>, arguments);
    QFETCH(QString, expected);
    QCOMPARE(TextFormatter::format(text, arguments), expected);
}

void TestLocalization::lookupFallsBackFromTableToEnglishToKey() {
    TableFolder folder;
    writeFile(folder.path("Localization/en.json"), R"({"a": "English A", "b": "English B"})");
    writeFile(folder.path("Localization/de.json"), R"({"a": "Deutsch A"})");
    LocalizationManager manager(folder.sources());
    QCOMPARE(manager.string("a"), "English A");
    manager.apply(AppLanguage::de);
    QCOMPARE(manager.string("a"), "Deutsch A");
    QCOMPARE(manager.string("b"), "English B");
    QCOMPARE(manager.string("x.{appName}.y"), "x.Brenza.y");
    QCOMPARE(manager.string("100%"), "100%");
    QCOMPARE(manager.string("100%", {}), "100%");
}

void TestLocalization::appNameIsFilledBeforeFormatting() {
    TableFolder folder;
    writeFile(folder.path("Localization/en.json"), R"({"k": "{appName} saved %d files as %@"})");
    LocalizationManager manager(folder.sources());
    QCOMPARE(manager.string("k", {qint64(2), QString("{appName}")}), "Brenza saved 2 files as {appName}");
}

void TestLocalization::applyMissingLanguageGivesEnglishAndMissingSource() {
    TableFolder folder;
    writeFile(folder.path("Localization/en.json"), R"({"a": "English A"})");
    LocalizationManager manager(folder.sources());
    QCOMPARE(manager.tableSource(), folder.path("Localization/en.json"));
    manager.apply(AppLanguage::de);
    QCOMPARE(manager.tableCount(), 0);
    QCOMPARE(manager.tableSource(), "missing");
    QCOMPARE(manager.string("a"), "English A");
    QCOMPARE(manager.language(), AppLanguage::de);
}

void TestLocalization::applySystemOutsideSupportedSetResolvesToEnglish() {
    ScopedPreferredLanguages italian({"it-IT", "de-DE"});
    TableFolder folder;
    writeFile(folder.path("Localization/en.json"), R"({"a": "English A"})");
    writeFile(folder.path("Localization/de.json"), R"({"a": "Deutsch A"})");
    LocalizationManager manager(folder.sources());
    manager.apply(AppLanguage::system);
    QCOMPARE(manager.language(), AppLanguage::system);
    QCOMPARE(manager.string("a"), "English A");
    QCOMPARE(manager.tableSource(), folder.path("Localization/en.json"));
    QCOMPARE(manager.tableCount(), 1);
}

void TestLocalization::applyNotifiesEveryTimeAndRereads() {
    TableFolder folder;
    writeFile(folder.path("Localization/en.json"), R"({"a": "English A"})");
    writeFile(folder.path("Localization/fr.json"), R"({"a": "Un"})");
    LocalizationManager manager(folder.sources());
    QSignalSpy spy(&manager, &LocalizationManager::languageChanged);
    manager.apply(AppLanguage::fr);
    QCOMPARE(manager.string("a"), "Un");
    writeFile(folder.path("Localization/fr.json"), R"({"a": "Deux"})");
    manager.apply(AppLanguage::fr);
    QCOMPARE(spy.size(), 2);
    QCOMPARE(manager.string("a"), "Deux");
}

void TestLocalization::tableWithOneNonStringMemberIsRejectedWhole() {
    TableFolder folder;
    writeFile(folder.path("Localization/en.json"), R"({"a": "English A", "b": "English B"})");
    writeFile(folder.path("Localization/ja.json"), R"({"a": "エー", "n": 5})");
    LocalizationManager manager(folder.sources());
    manager.apply(AppLanguage::ja);
    QCOMPARE(manager.tableCount(), 0);
    QCOMPARE(manager.tableSource(), folder.path("Localization/ja.json"));
    QCOMPARE(manager.string("a"), "English A");
    // A counted text without its "other" form, or with a form of no category, is as bad.
    for (const QByteArray table : {QByteArray(R"({"a": "エー", "n": {"one": "%lld"}})"),
                                   QByteArray(R"({"a": "エー", "n": {"other": "%lld", "plural": "%lld"}})"),
                                   QByteArray(R"({"a": "エー", "n": {"other": 5}})")}) {
        writeFile(folder.path("Localization/ja.json"), table);
        manager.apply(AppLanguage::ja);
        QCOMPARE(manager.tableCount(), 0);
    }
    // An invalid English file leaves keys showing.
    TableFolder broken;
    writeFile(broken.path("en.json"), R"(["not", "an", "object"])");
    LocalizationManager bare(broken.sources());
    QCOMPARE(bare.fallbackCount(), 0);
    QCOMPARE(bare.string("menu.screenshotFull"), "menu.screenshotFull");
}

void TestLocalization::countedTextTakesTheLanguagesForm_data() {
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("expected");
    QTest::newRow("en one") << AppLanguage::en << "n" << qint64(1) << "1 file, x";
    QTest::newRow("en zero") << AppLanguage::en << "n" << qint64(0) << "0 files, x";
    QTest::newRow("en two") << AppLanguage::en << "n" << qint64(2) << "2 files, x";
    // French says "one" for 0 too, and has a form for millions.
    QTest::newRow("fr zero") << AppLanguage::fr << "n" << qint64(0) << "0 fichier, x";
    QTest::newRow("fr one") << AppLanguage::fr << "n" << qint64(1) << "1 fichier, x";
    QTest::newRow("fr two") << AppLanguage::fr << "n" << qint64(2) << "2 fichiers, x";
    QTest::newRow("fr million") << AppLanguage::fr << "n" << qint64(1000000) << "1000000 de fichiers, x";
    // No plural forms: "other" for every count.
    QTest::newRow("ja one") << AppLanguage::ja << "n" << qint64(1) << "1 個のファイル, x";
    QTest::newRow("zh-Hant one") << AppLanguage::zhHant << "n" << qint64(1) << "1 個檔案, x";
    // A form the table leaves out: its "other".
    QTest::newRow("de without one") << AppLanguage::de << "n" << qint64(1) << "1 Dateien, x";
    // A key the table lacks: English, by English rules (French would say "one" for 0).
    QTest::newRow("fr falls back") << AppLanguage::fr << "e" << qint64(0) << "0 only Englishes, x";
    QTest::newRow("no key") << AppLanguage::fr << "none" << qint64(2) << "none";
    QTest::newRow("plain text as counted") << AppLanguage::en << "plain" << qint64(1) << "plain";
}

void TestLocalization::countedTextTakesTheLanguagesForm() {
    QFETCH(AppLanguage, language);
    QFETCH(QString, key);
    QFETCH(qint64, count);
    QFETCH(QString, expected);
    TableFolder folder;
    writeFile(folder.path("Localization/en.json"),
              R"({"n": {"one": "%lld file, %@", "other": "%lld files, %@"}, "plain": "%lld plain",
                  "e": {"one": "%lld only English, %@", "other": "%lld only Englishes, %@"}})");
    writeFile(
        folder.path("Localization/fr.json"),
        R"({"n": {"one": "%lld fichier, %@", "many": "%lld de fichiers, %@", "other": "%lld fichiers, %@"}})");
    writeFile(folder.path("Localization/ja.json"), R"({"n": {"other": "%lld 個のファイル, %@"}})");
    writeFile(folder.path("Localization/zh-Hant.json"), R"({"n": {"other": "%lld 個檔案, %@"}})");
    writeFile(folder.path("Localization/de.json"), R"({"n": {"other": "%1$lld Dateien, %2$@"}})");
    LocalizationManager manager(folder.sources());
    manager.apply(language);
    QVERIFY(manager.tableCount() > 0);
    QCOMPARE(manager.countedString(key, count, {QStringLiteral("x")}), expected);
    // A counted key has no plain text of its own.
    QCOMPARE(manager.string(QStringLiteral("n")), QStringLiteral("n"));
}

void TestLocalization::resourceBundleIsFoundInAnyCandidate() {
    QTemporaryDir root;
    QDir(root.path()).mkpath("empty");
    QDir(root.path()).mkpath("holder/Brenza_TovraShared.bundle/Contents/Resources/Localization");
    writeFile(root.filePath("holder/Brenza_TovraShared.bundle/Contents/Resources/Localization/en.json"),
              R"({"a": "From bundle"})");
    LocalizationSources sources{
        QString(), {root.filePath("does-not-exist"), root.filePath("empty"), root.filePath("holder")}};
    LocalizationManager manager(sources);
    QCOMPARE(manager.resourceBundleURL(), root.filePath("holder/Brenza_TovraShared.bundle"));
    QCOMPARE(manager.string("a"), "From bundle");
}

void TestLocalization::mainFolderWinsOverResourceBundle() {
    QTemporaryDir root;
    writeFile(root.filePath("main/Localization/en.json"), R"({"a": "Main"})");
    writeFile(root.filePath("other/X_TovraShared.bundle/en.json"), R"({"a": "Bundle"})");
    writeFile(root.filePath("other/X_TovraShared.bundle/ko.json"), R"({"a": "Korean"})");
    LocalizationManager manager({root.filePath("main"), {root.filePath("other")}});
    QCOMPARE(manager.string("a"), "Main");
    manager.apply(AppLanguage::ko);
    QCOMPARE(manager.string("a"), "Korean");
}

void TestLocalization::diagnosticLine() {
    ScopedPreferredLanguages german({"de-DE"});
    TableFolder folder;
    writeFile(folder.path("Localization/en.json"), R"({"a": "A", "b": "B"})");
    LocalizationManager manager(folder.sources());
    manager.apply(AppLanguage::system);
    QCOMPARE(manager.diagnosticDescription(),
             "language=system resolved=de keys=0 fallbackKeys=2 source=missing");
}

void TestLocalization::everyLanguageShipsAWholeTable_data() {
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<QString>("captures");
    QTest::newRow("de") << AppLanguage::de << "1 Aufnahme, x|2 Aufnahmen, x";
    QTest::newRow("fr") << AppLanguage::fr << "1\u00A0capture, x|2\u00A0captures, x";
    QTest::newRow("es") << AppLanguage::es << "1 captura, x|2 capturas, x";
    QTest::newRow("ja") << AppLanguage::ja << "1件のキャプチャ、x|2件のキャプチャ、x";
    QTest::newRow("ko") << AppLanguage::ko << "캡처 1개, x|캡처 2개, x";
    QTest::newRow("zh") << AppLanguage::zh << "1 项，x|2 项，x";
    QTest::newRow("zh-Hant") << AppLanguage::zhHant << "1 個擷取項目，x|2 個擷取項目，x";
}

// Each table decodes (a malformed counted text would drop the whole table) and has every
// key of the English one, its counted texts in the language's own forms.
void TestLocalization::everyLanguageShipsAWholeTable() {
    QFETCH(AppLanguage, language);
    QFETCH(QString, captures);
    LocalizationManager manager;
    manager.apply(language);
    QVERIFY2(manager.tableSource().startsWith(":/"), qPrintable(manager.tableSource()));
    // A table that does not decode is dropped whole; Japanese, Korean and Chinese give their
    // counted texts one form where English gives two.
    QVERIFY2(manager.tableCount() * 10 > manager.fallbackCount() * 9,
             qPrintable(manager.diagnosticDescription()));
    const LocalizationManager english;
    QVERIFY(manager.string("menu.settings") != english.string("menu.settings"));
    QCOMPARE(manager.countedString("library.status", 1, {QStringLiteral("x")}) + u'|' +
                 manager.countedString("library.status", 2, {QStringLiteral("x")}),
             captures);
}

void TestLocalization::compiledInEnglishTableHasTheKeys() {
    LocalizationManager manager;
    QVERIFY(manager.tableSource().startsWith(":/"));
    for (const char* key :
         {"settings.language.system", "appearance.dark", "accent.amber", "panel.displayMode.topBar",
          "window.position.nearMouse", "appfilter.choosePanelTitle", "common.add"})
        QVERIFY2(manager.string(key) != QLatin1String(key), key);
    QVERIFY(!manager.string("appfilter.choosePanelTitle").contains("{appName}"));
    QCOMPARE(L("no.such.key.{appName}"), "no.such.key.Brenza");
    QCOMPARE(L("no.such %d key", 5), "no.such 5 key");
    // The library's status line, in the singular and the plural.
    QCOMPARE(LCount("library.status", 1, QStringLiteral("2 KB")), "1 capture, 2 KB");
    QCOMPARE(LCount("library.status", 3, QStringLiteral("2 KB")), "3 captures, 2 KB");
    // Every counted text of the English table has both English forms.
    QFile file(QStringLiteral(":/Localization/en.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject english = QJsonDocument::fromJson(file.readAll()).object();
    int counted = 0;
    for (auto it = english.begin(); it != english.end(); ++it) {
        if (!it.value().isObject())
            continue;
        ++counted;
        const QJsonObject forms = it.value().toObject();
        QVERIFY2(forms.keys() == (QStringList{"one", "other"}), qPrintable(it.key()));
        QVERIFY2(LCount(it.key(), 1) != LCount(it.key(), 2).replace(u'2', u'1'), qPrintable(it.key()));
    }
    QVERIFY(counted >= 10);
}

void TestLocalization::preferredLanguageResolution_data() {
    QTest::addColumn<QStringList>("preferred");
    QTest::addColumn<AppLanguageResolved>("language");
    QTest::newRow("empty") << QStringList() << AppLanguageResolved::en;
    for (const char* tag : {"zh-TW", "zh-HK", "zh-MO", "zh-Hant-CN", "ZH-HANT", "zh-Hans-HK"})
        QTest::newRow(tag) << QStringList{tag} << AppLanguageResolved::zhHant;
    for (const char* tag : {"zh-CN", "zh-Hans", "zh"})
        QTest::newRow(tag) << QStringList{tag} << AppLanguageResolved::zh;
    for (const char* tag : {"en-GB", "it", "pt-BR"})
        QTest::newRow(tag) << QStringList{tag} << AppLanguageResolved::en;
    QTest::newRow("de-AT") << QStringList{"de-AT"} << AppLanguageResolved::de;
    QTest::newRow("es-419") << QStringList{"es-419"} << AppLanguageResolved::es;
    QTest::newRow("ja-JP") << QStringList{"ja-JP"} << AppLanguageResolved::ja;
    QTest::newRow("ko") << QStringList{"ko"} << AppLanguageResolved::ko;
    QTest::newRow("fr-CA") << QStringList{"fr-CA"} << AppLanguageResolved::fr;
    QTest::newRow("only first counts") << QStringList{"it", "de"} << AppLanguageResolved::en;
}

void TestLocalization::preferredLanguageResolution() {
    QFETCH(QStringList, preferred);
    QFETCH(AppLanguageResolved, language);
    QCOMPARE(resolvedForPreferredLanguages(preferred), language);
    ScopedPreferredLanguages scoped(preferred);
    QCOMPARE(resolved(AppLanguage::system), language);
}

void TestLocalization::appLanguageValues() {
    QCOMPARE(fromRawValue<AppLanguage>("pt"), std::nullopt);
    QCOMPARE(fromRawValue<AppLanguage>("zh-Hant"), AppLanguage::zhHant);
    QCOMPARE(allCases<AppLanguage>().size(), 9);
    QCOMPARE(displayName(AppLanguage::zhHant), "繁體中文");
    QCOMPARE(displayName(AppLanguage::fr), "Français");
    QCOMPARE(ocrLanguage(AppLanguage::zh), "zh-Hans");
    QCOMPARE(code(resolved(AppLanguage::zhHant)), "zh-Hant");
    ScopedPreferredLanguages korean({"ko-KR"});
    QCOMPARE(ocrLanguage(AppLanguage::system), "ko-KR");
}

void TestLocalization::languageDisplayNames() {
    // The real ICU names.
    QCOMPARE(LanguageDisplayName::of("fr", "fr"), "Français");
    QCOMPARE(LanguageDisplayName::of("pt-BR", "en"), "Portuguese");
    QVERIFY(LanguageDisplayName::of("zh-Hant", "en") != LanguageDisplayName::of("zh-Hans", "en"));
    QVERIFY(LanguageDisplayName::of("zh-Hant", "en").startsWith("Chinese"));
    QCOMPARE(LanguageDisplayName::of("xx", "en"), "xx");
    QCOMPARE(LanguageDisplayName::of("de", "ja"), "ドイツ語");
    QCOMPARE(LanguageDisplayName::pair(std::nullopt, "en"), "? → English");
    QCOMPARE(LanguageDisplayName::pair(QString("de"), "en"), "German → English");
}

QTEST_GUILESS_MAIN(TestLocalization)
#include "tst_Localization.moc"
