#include "core/cliphistory/SyncContentPolicy.h"
#include "core/cliphistory/SyncItemSnapshot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

SyncItemSnapshot required() {
    SyncItemSnapshot s;
    s.syncUUID = "u";
    s.kind = "text";
    s.preview = "p";
    s.contentHash = "h";
    s.byteSize = 1;
    s.isSnippet = false;
    s.snippetExpansionEnabled = true;
    s.ocrStatus = 0;
    s.createdAt = 1;
    s.updatedAt = 2;
    s.lastUsedAt = 3;
    s.originDevice = "d";
    s.clocks = {};
    s.reps = {{"public.utf8-plain-text", "a", true}, {"public.html", "b", false}};
    s.contentComplete = true;
    s.assetState = 0;
    return s;
}

QJsonObject object(const char* json) {
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class TestSyncSnapshot : public QObject {
    Q_OBJECT
private slots:
    void optionalFieldsDefaultToAbsent() {
        const SyncItemSnapshot s = required();
        QVERIFY(!s.subkind && !s.sourceBundle && !s.sourceName && !s.plainText && !s.snippetOrder);
        QVERIFY(!s.customTitle && !s.manualCategoryID && !s.snippetAbbreviation && !s.ocrText);
        QVERIFY(!s.deletedAt && !s.thumbPNG && !s.assetKey && !s.assetByteSize);
    }

    void equality() {
        const SyncItemSnapshot a = required();
        SyncItemSnapshot b = a;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        std::swap(b.reps[0], b.reps[1]);
        QVERIFY(a != b);

        SyncItemSnapshot empty = a;
        empty.thumbPNG = QByteArray();
        QVERIFY(a != empty);
        QVERIFY(qHash(a) != qHash(empty));

        SyncItemSnapshot deleted = a;
        deleted.deletedAt = 0.0;
        QVERIFY(a != deleted);
    }

    void repEquality() {
        QVERIFY((SyncRep{"t", "x", true}) != (SyncRep{"t", "x", false}));
        QCOMPARE(qHash(SyncRep{"t", "x", true}), qHash(SyncRep{"t", "x", true}));
    }

    void repReads_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::newRow("complete") << QByteArray(R"({"uti":"t","data":"AAE=","isCanonical":true})") << true;
        QTest::newRow("extra key") << QByteArray(R"({"uti":"t","data":"AAE=","isCanonical":true,"x":1})")
                                   << true;
        QTest::newRow("no isCanonical") << QByteArray(R"({"uti":"t","data":"AAE="})") << false;
        QTest::newRow("no data") << QByteArray(R"({"uti":"t","isCanonical":true})") << false;
        QTest::newRow("uti not text") << QByteArray(R"({"uti":1,"data":"","isCanonical":true})") << false;
        QTest::newRow("flag not boolean") << QByteArray(R"({"uti":"t","data":"","isCanonical":1})") << false;
        QTest::newRow("bad Base64") << QByteArray(R"({"uti":"t","data":"A*E=","isCanonical":true})") << false;
        QTest::newRow("not an object") << QByteArray(R"([1])") << false;
    }
    void repReads() {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        const QJsonDocument document = QJsonDocument::fromJson(json);
        const QJsonValue value =
            document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
        QString error;
        const auto rep = SyncRep::fromJson(value, &error);
        QCOMPARE(rep.has_value(), ok);
        if (ok)
            QCOMPARE(*rep, (SyncRep{"t", QByteArray("\x00\x01", 2), true}));
        else
            QVERIFY(!error.isEmpty());
    }

    void repRoundTrip() {
        const SyncRep rep{"public.png", QByteArray("\x89PNG\0\xff", 6), false};
        QCOMPARE(rep.toJson(), object(R"({"uti":"public.png","data":"iVBORwD/","isCanonical":false})"));
        QCOMPARE(SyncRep::fromJson(rep.toJson()), rep);
        QCOMPARE(SyncRep::fromJson((SyncRep{"", {}, true}).toJson()), (SyncRep{"", {}, true}));
    }

    void contentPolicy_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("packed");
        for (const char* kind : {"text", "richText", "html", "link", "color"})
            QTest::newRow(kind) << QString(kind) << true;
        for (const char* kind :
             {"image", "fileURL", "other", "", "Text", "RichText", "Html", "Link", "Color"})
            QTest::newRow(qPrintable(QStringLiteral("not ") + kind)) << QString(kind) << false;
    }
    void contentPolicy() {
        QFETCH(QString, kind);
        QFETCH(bool, packed);
        QCOMPARE(SyncContentPolicy::packsReps(kind), packed);
    }

    void contentPolicyConstants() {
        QCOMPARE(SyncContentPolicy::repsBudgetBytes, qint64(600000));
        QCOMPARE(SyncContentPolicy::thumbBudgetBytes, qint64(600000));
        QCOMPARE(SyncContentPolicy::defaultAssetThresholdBytes, qint64(20971520));
    }
};

QTEST_GUILESS_MAIN(TestSyncSnapshot)
#include "tst_cliphistory_SyncSnapshot.moc"
