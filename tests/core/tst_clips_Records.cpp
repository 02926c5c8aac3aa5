#include "core/clips/ClipItem.h"
#include "core/clips/ClipModelErrors.h"
#include "core/clips/ClipStore.h"
#include "core/clips/OCRStatus.h"
#include "core/clips/ScrollbarStylePolicy.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

ClipItem record() {
    const QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7, 890), Qt::UTC);
    ClipItem item;
    item.id = 42;
    item.kind = ClipKind::text;
    item.subkind = ClipSubkind::none;
    item.preview = "hello";
    item.contentHash = QString(64, 'a');
    item.byteSize = 5;
    item.createdAt = at;
    item.updatedAt = at.addSecs(1);
    item.lastUsedAt = at.addSecs(2);
    return item;
}

class NullStore final : public ClipStore {
public:
    ClipItem insert(const CapturedClip&) override { throw ClipStoreException(ClipStoreError::notFound); }
    void enforceRetention(const RetentionPolicy&) override {}
};

} // namespace

class TestClipsRecords : public QObject {
    Q_OBJECT
private slots:
    void encodesOnlyPresentOptionals();
    void roundTripsEveryField();
    void decodingIsStrict_data();
    void decodingIsStrict();
    void derivedValues();
    void copyOperations();
    void pagesAndCursors();
    void smallValues();
    void storeDefaults();
};

void TestClipsRecords::encodesOnlyPresentOptionals() {
    const QJsonObject json = record().toJson();
    QStringList keys = json.keys();
    keys.sort();
    QStringList expected{"id",          "kind",      "subkind",   "preview",
                         "contentHash", "byteSize",  "isSnippet", "snippetExpansionEnabled",
                         "createdAt",   "updatedAt", "lastUsedAt"};
    expected.sort();
    QCOMPARE(keys, expected);
    QCOMPARE(ClipItem::fromJson(json), record());
}

void TestClipsRecords::roundTripsEveryField() {
    ClipItem item = record();
    item.customTitle = "title";
    item.plainText = "text";
    item.ocrText = "ocr";
    item.source = SourceApp{"org.example.App", std::nullopt};
    item.thumbPath = "/tmp/t.png";
    item.isSnippet = true;
    item.manualCategoryID = "cat";
    item.snippetAbbreviation = ";hi";
    item.snippetExpansionEnabled = true;
    const QByteArray text = QJsonDocument(item.toJson()).toJson();
    QCOMPARE(ClipItem::fromJson(QJsonDocument::fromJson(text).object()), item);
    QCOMPARE(item.toJson().value("source").toObject(), (QJsonObject{{"bundleID", "org.example.App"}}));
}

void TestClipsRecords::decodingIsStrict_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("decodes");
    QTest::newRow("missing isSnippet") << "isSnippet" << QJsonValue(QJsonValue::Undefined) << false;
    QTest::newRow("missing expansion flag")
        << "snippetExpansionEnabled" << QJsonValue(QJsonValue::Undefined) << false;
    QTest::newRow("kind in other case") << "kind" << QJsonValue("Text") << false;
    QTest::newRow("unknown subkind") << "subkind" << QJsonValue("movie") << false;
    QTest::newRow("id as text") << "id" << QJsonValue("42") << false;
    QTest::newRow("bad date") << "createdAt" << QJsonValue("yesterday") << false;
    QTest::newRow("null custom title") << "customTitle" << QJsonValue(QJsonValue::Null) << true;
    QTest::newRow("null source") << "source" << QJsonValue(QJsonValue::Null) << true;
    QTest::newRow("source as text") << "source" << QJsonValue("app") << false;
    QTest::newRow("extra key") << "colour" << QJsonValue("red") << true;
}

void TestClipsRecords::decodingIsStrict() {
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(bool, decodes);
    QJsonObject json = record().toJson();
    if (value.isUndefined())
        json.remove(key);
    else
        json.insert(key, value);
    QString error;
    const auto decoded = ClipItem::fromJson(json, &error);
    QCOMPARE(decoded.has_value(), decodes);
    QCOMPARE(error.isEmpty(), decodes);
    if (decoded)
        QCOMPARE(*decoded, record());
}

void TestClipsRecords::derivedValues() {
    ClipItem item = record();
    item.kind = ClipKind::color;
    item.plainText = "rgb(1, 2, 3)";
    item.preview = "#FFFFFF";
    QVERIFY(item.showsColorTile());
    QCOMPARE(item.parsedColor(), ClipColor(1, 2, 3, 1));
    item.plainText = "word";
    QCOMPARE(item.parsedColor(), ClipColor(255, 255, 255, 1));

    ClipItem link = record();
    link.plainText = "https://a.example/x";
    QCOMPARE(link.navigableURL(), std::nullopt); // text kind, no link subkind
    link.subkind = ClipSubkind::link;
    QCOMPARE(link.navigableURL(), QUrl("https://a.example/x"));
    link.plainText = "https://a.example/%zz";
    link.preview = " https://b.example ";
    QCOMPARE(link.navigableURL(), QUrl("https://b.example"));

    ClipItem titled = record();
    titled.customTitle = " ";
    QCOMPARE(titled.resolvedTitle(), QString(" "));
    titled.customTitle = "";
    QCOMPARE(titled.resolvedTitle(), std::nullopt);
}

void TestClipsRecords::copyOperations() {
    const ClipItem item = record();
    QCOMPARE(item.withCustomTitle(QString(" Title\n")).customTitle, QString("Title"));
    QCOMPARE(item.withCustomTitle(QString("  ")).customTitle, std::nullopt);
    const ClipItem blanks = item.withTextExpansion(QString("   "), true);
    QCOMPARE(blanks.snippetAbbreviation, std::nullopt);
    QVERIFY(!blanks.snippetExpansionEnabled);
    const ClipItem expanding = item.withTextExpansion(QString(" ;sig "), true);
    QCOMPARE(expanding.snippetAbbreviation, QString(";sig"));
    QVERIFY(expanding.snippetExpansionEnabled);
    const ClipItem snippet = expanding.withSnippet(true);
    QVERIFY(snippet.isSnippet && snippet.snippetExpansionEnabled);
    QCOMPARE(item.withManualCategory(QString(" c ")).manualCategoryID, QString(" c "));
    QCOMPARE(item.withPreview("p").preview, QString("p"));
    QCOMPARE(item.withPreview("p").updatedAt, item.updatedAt);
    ClipItem later = item;
    later.lastUsedAt = later.lastUsedAt.addSecs(1);
    QVERIFY(later != item);
}

void TestClipsRecords::pagesAndCursors() {
    QCOMPARE(ClipPage::empty(), (ClipPage{{}, std::nullopt}));
    const ClipPage::Cursor cursor{record().lastUsedAt, 7};
    QCOMPARE(ClipPage::Cursor::fromJson(cursor.toJson()), cursor);
    QVERIFY(!ClipPage::Cursor::fromJson(QJsonObject{{"id", 7}}));
}

void TestClipsRecords::smallValues() {
    QCOMPARE(SourceApp{}.toJson(), QJsonObject{});
    QCOMPARE(SourceApp::fromJson(QJsonObject{}), SourceApp{});
    QCOMPARE(SourceApp::fromJson(QJsonObject{{"name", QJsonValue::Null}}), SourceApp{});
    QVERIFY(qHash(SourceApp{std::nullopt, QString()}) != qHash(SourceApp{}) ||
            !(SourceApp{std::nullopt, QString()} == SourceApp{}));
    QCOMPARE(ocrStatusFromRawValue(1), OCRStatus::done);
    QCOMPARE(ocrStatusFromRawValue(3), std::nullopt);
    using namespace ScrollbarStylePolicy;
    QCOMPARE(decide(std::nullopt), Decision::set("WhenScrolling"));
    QCOMPARE(decide(QString("Automatic")), Decision::set("WhenScrolling"));
    QCOMPARE(decide(QString("WhenScrolling")), Decision::set("WhenScrolling"));
    QCOMPARE(decide(QString("always")), Decision::set("WhenScrolling"));
    QCOMPARE(decide(QString("Always")), Decision::clear());
    QVERIFY(TovraError::capture("x") != TovraError::storage(StoreError::notFound));
    QCOMPARE(TovraError::storage(StoreError::notFound).storageError(), StoreError::notFound);
}

void TestClipsRecords::storeDefaults() {
    NullStore store;
    QVERIFY(store.largestClips(0, nullptr).isEmpty());
    QVERIFY(store.largestClips(10, nullptr).isEmpty());
    QCOMPARE(store.reclaimOrphans(), 0);
    QVERIFY(!store.historyExists(QDateTime::currentDateTimeUtc()));
    ClipItem other = record();
    other.preview = "other";
    QVERIFY(ImportOutcome::insertedItem(record()) != ImportOutcome::insertedItem(other));
    QCOMPARE(ImportOutcome::skippedDuplicate(), ImportOutcome::skippedDuplicate());
    QVERIFY((ClipStoreStats{1, 2}) != (ClipStoreStats{1, 3}));
}

QTEST_GUILESS_MAIN(TestClipsRecords)
#include "tst_clips_Records.moc"
