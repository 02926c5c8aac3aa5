#include "core/clips/CaptureConfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <cmath>

namespace {

CaptureConfig config(CaptureConfig::Mode mode, QSet<QString> listed, bool paused = false) {
    CaptureConfig c;
    c.mode = mode;
    (mode == CaptureConfig::Mode::blacklist ? c.blacklist : c.whitelist) = std::move(listed);
    c.isPaused = paused;
    return c;
}

using OptionalID = std::optional<QString>;

} // namespace

Q_DECLARE_METATYPE(CaptureConfig)
Q_DECLARE_METATYPE(OptionalID)

class TestCaptureConfig : public QObject {
    Q_OBJECT
private slots:
    void defaults() {
        const CaptureConfig c = CaptureConfig::defaultConfig();
        QCOMPARE(c.mode, CaptureConfig::Mode::blacklist);
        QVERIFY(c.blacklist.isEmpty() && c.whitelist.isEmpty());
        QVERIFY(!c.isPaused);
        QCOMPARE(c.activeInterval, 0.2);
        QCOMPARE(c.idleInterval, 1.0);
        QCOMPARE(c.idleAfter, 20.0);
        QCOMPARE(c.retentionPolicy, RetentionPolicy::defaultPolicy());
        QCOMPARE(toRawValue(CaptureConfig::Mode::whitelist), QStringLiteral("whitelist"));
        QVERIFY(!fromRawValue<CaptureConfig::Mode>("Whitelist"));
    }

    void allowsCapture_data() {
        using M = CaptureConfig::Mode;
        QTest::addColumn<CaptureConfig>("config");
        QTest::addColumn<OptionalID>("applicationID");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("paused refuses listed")
            << config(M::whitelist, {"a.b"}, true) << OptionalID("a.b") << false;
        QTest::newRow("paused refuses absent") << config(M::blacklist, {}, true) << OptionalID() << false;
        QTest::newRow("empty block list allows") << config(M::blacklist, {}) << OptionalID("a.b") << true;
        QTest::newRow("block list allows absent") << config(M::blacklist, {"a.b"}) << OptionalID() << true;
        QTest::newRow("blocked") << config(M::blacklist, {"a.b"}) << OptionalID("a.b") << false;
        QTest::newRow("block list is case-sensitive")
            << config(M::blacklist, {"a.b"}) << OptionalID("A.b") << true;
        QTest::newRow("empty allow list refuses") << config(M::whitelist, {}) << OptionalID("a.b") << false;
        QTest::newRow("allow list refuses absent") << config(M::whitelist, {"a.b"}) << OptionalID() << false;
        QTest::newRow("allowed") << config(M::whitelist, {"a.b"}) << OptionalID("a.b") << true;
        QTest::newRow("allow list is case-sensitive")
            << config(M::whitelist, {"a.b"}) << OptionalID("A.B") << false;
        QTest::newRow("other list ignored") << [] {
            CaptureConfig c = config(M::whitelist, {"a.b"});
            c.blacklist = {"a.b"};
            return c;
        }() << OptionalID("a.b") << true;
    }
    void allowsCapture() {
        QFETCH(CaptureConfig, config);
        QFETCH(OptionalID, applicationID);
        QTEST(config.allowsCaptureFromApplicationID(applicationID), "allowed");
    }

    void roundTrips() {
        CaptureConfig c = config(CaptureConfig::Mode::whitelist, {"b", "a", "c"});
        c.blacklist = {"x"};
        c.activeInterval = 0.5;
        c.retentionPolicy = {RetentionPolicy::Count::n100, RetentionPolicy::Age::d30, 7};
        for (const CaptureConfig& value : {CaptureConfig::defaultConfig(), c}) {
            const auto json = value.toJson();
            QVERIFY(json);
            QCOMPARE(json->size(), 8);
            const QByteArray text = QJsonDocument(*json).toJson();
            QCOMPARE(CaptureConfig::fromJson(QJsonDocument::fromJson(text).object()), std::optional(value));
        }
        QCOMPARE(c.toJson()->value("whitelist").toArray(), QJsonArray({"a", "b", "c"}));
        QCOMPARE(c.toJson()->value("mode").toString(), QStringLiteral("whitelist"));
    }

    void equalityTreatsListsAsSets() {
        CaptureConfig a = config(CaptureConfig::Mode::blacklist, {"a", "b"});
        CaptureConfig b = config(CaptureConfig::Mode::blacklist, {"b", "a"});
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        b.retentionPolicy.attachmentByteCap = 0;
        QVERIFY(a != b);
    }

    void nonFiniteIntervalCannotBeEncoded() {
        CaptureConfig c;
        c.idleAfter = std::nan("");
        QVERIFY(!c.toJson());
        c.idleAfter = 20;
        c.activeInterval = INFINITY;
        QVERIFY(!c.toJson());
    }

    void rejects_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("no idleAfter") << "idleAfter" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("no retentionPolicy") << "retentionPolicy" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("mode in capitals") << "mode" << QJsonValue("Blacklist");
        QTest::newRow("mode unknown") << "mode" << QJsonValue("allow");
        QTest::newRow("mode number") << "mode" << QJsonValue(1);
        QTest::newRow("list with number") << "blacklist" << QJsonValue(QJsonArray{"a", 1});
        QTest::newRow("list as text") << "whitelist" << QJsonValue("a");
        QTest::newRow("isPaused as number") << "isPaused" << QJsonValue(0);
        QTest::newRow("interval as text") << "activeInterval" << QJsonValue("0.2");
        QTest::newRow("bad policy") << "retentionPolicy" << QJsonValue(QJsonObject{{"count", QJsonObject{}}});
    }
    void rejects() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QJsonObject json = *CaptureConfig::defaultConfig().toJson();
        if (value.isUndefined())
            json.remove(key);
        else
            json.insert(key, value);
        QString error;
        QVERIFY(!CaptureConfig::fromJson(json, &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCaptureConfig)
#include "tst_CaptureConfig.moc"
