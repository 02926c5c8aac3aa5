#include "core/clips/RetentionPolicy.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

QJsonObject object(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test JSON: %s", json.constData());
    return document.object();
}

} // namespace

class TestRetentionPolicy : public QObject {
    Q_OBJECT
private slots:
    void defaultPolicy() {
        const RetentionPolicy policy = RetentionPolicy::defaultPolicy();
        QCOMPARE(policy.count, RetentionPolicy::Count::unlimited);
        QCOMPARE(policy.age, RetentionPolicy::Age::forever);
        QCOMPARE(policy.attachmentByteCap, qint64(1) << 30);
        QCOMPARE(RetentionPolicy{}, policy);
    }

    void limitsAndSpans() {
        using C = RetentionPolicy::Count;
        using A = RetentionPolicy::Age;
        QCOMPARE(RetentionPolicy::limit(C::n100), std::optional<qint64>(100));
        QCOMPARE(RetentionPolicy::limit(C::n500), std::optional<qint64>(500));
        QCOMPARE(RetentionPolicy::limit(C::n2000), std::optional<qint64>(2000));
        QVERIFY(!RetentionPolicy::limit(C::unlimited));
        QCOMPARE(RetentionPolicy::seconds(A::d1), std::optional<double>(86400));
        QCOMPARE(RetentionPolicy::seconds(A::d7), std::optional<double>(604800));
        QCOMPARE(RetentionPolicy::seconds(A::d30), std::optional<double>(2592000));
        QCOMPARE(RetentionPolicy::seconds(A::d90), std::optional<double>(7776000));
        QVERIFY(!RetentionPolicy::seconds(A::forever));
        QCOMPARE(allCases<C>().size(), 4);
        QCOMPARE(toRawValue(A::forever), QStringLiteral("forever"));
    }

    void equalityAndHash() {
        RetentionPolicy a{RetentionPolicy::Count::n500, RetentionPolicy::Age::d7, 0};
        RetentionPolicy b = a;
        QCOMPARE(qHash(a), qHash(b));
        b.attachmentByteCap = 1;
        QVERIFY(a != b);
    }

    void encodes_data() {
        QTest::addColumn<RetentionPolicy>("policy");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("default")
            << RetentionPolicy::defaultPolicy()
            << QByteArray(
                   R"({"count":{"unlimited":{}},"age":{"forever":{}},"attachmentByteCap":1073741824})");
        QTest::newRow("500, 7 days, 0")
            << RetentionPolicy{RetentionPolicy::Count::n500, RetentionPolicy::Age::d7, 0}
            << QByteArray(R"({"count":{"n500":{}},"age":{"d7":{}},"attachmentByteCap":0})");
        QTest::newRow("negative cap")
            << RetentionPolicy{RetentionPolicy::Count::n100, RetentionPolicy::Age::d90, -5}
            << QByteArray(R"({"count":{"n100":{}},"age":{"d90":{}},"attachmentByteCap":-5})");
        QTest::newRow("largest cap")
            << RetentionPolicy{RetentionPolicy::Count::n2000, RetentionPolicy::Age::d1,
                               std::numeric_limits<qint64>::max()}
            << QByteArray(
                   R"({"count":{"n2000":{}},"age":{"d1":{}},"attachmentByteCap":9223372036854775807})");
    }
    void encodes() {
        QFETCH(RetentionPolicy, policy);
        QFETCH(QByteArray, json);
        QCOMPARE(policy.toJson(), object(json));
        QCOMPARE(RetentionPolicy::fromJson(object(QJsonDocument(policy.toJson()).toJson())),
                 std::optional(policy));
    }

    void decodesIgnoringExtras() {
        const auto policy = RetentionPolicy::fromJson(object(
            R"({"count":{"n500":{"x":1}},"age":{"d7":{},"d8":{}},"attachmentByteCap":0,"other":true})"));
        QCOMPARE(policy,
                 std::optional(RetentionPolicy{RetentionPolicy::Count::n500, RetentionPolicy::Age::d7, 0}));
    }

    void rejects_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        const QString keys = "Invalid number of keys found, expected one.";
        QTest::newRow("count empty") << QByteArray(R"({"count":{},"age":{"d7":{}},"attachmentByteCap":0})")
                                     << keys;
        QTest::newRow("count two cases")
            << QByteArray(R"({"count":{"n100":{},"n500":{}},"age":{"d7":{}},"attachmentByteCap":0})") << keys;
        QTest::newRow("count no case")
            << QByteArray(R"({"count":{"all":{}},"age":{"d7":{}},"attachmentByteCap":0})") << keys;
        QTest::newRow("age no case") << QByteArray(
                                            R"({"count":{"n100":{}},"age":{"D7":{}},"attachmentByteCap":0})")
                                     << keys;
        QTest::newRow("no cap") << QByteArray(R"({"count":{"n100":{}},"age":{"d7":{}}})") << QString();
        QTest::newRow("no age") << QByteArray(R"({"count":{"n100":{}},"attachmentByteCap":0})") << QString();
        QTest::newRow("case not an object")
            << QByteArray(R"({"count":{"n100":true},"age":{"d7":{}},"attachmentByteCap":0})") << QString();
        QTest::newRow("count as text")
            << QByteArray(R"({"count":"n100","age":{"d7":{}},"attachmentByteCap":0})") << QString();
        QTest::newRow("fractional cap")
            << QByteArray(R"({"count":{"n100":{}},"age":{"d7":{}},"attachmentByteCap":1.5})") << QString();
        QTest::newRow("cap beyond 64 bits")
            << QByteArray(R"({"count":{"n100":{}},"age":{"d7":{}},"attachmentByteCap":9223372036854775808})")
            << QString();
        QTest::newRow("cap as text")
            << QByteArray(R"({"count":{"n100":{}},"age":{"d7":{}},"attachmentByteCap":"0"})") << QString();
    }
    void rejects() {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        QString error;
        QVERIFY(!RetentionPolicy::fromJson(object(json), &error));
        QVERIFY(!error.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(error, message);
    }

    void wholeNumberWrittenAsDecimalIsAccepted() {
        const auto policy = RetentionPolicy::fromJson(
            object(R"({"count":{"n100":{}},"age":{"d7":{}},"attachmentByteCap":2.0})"));
        QVERIFY(policy);
        QCOMPARE(policy->attachmentByteCap, 2);
    }
};

QTEST_GUILESS_MAIN(TestRetentionPolicy)
#include "tst_RetentionPolicy.moc"
