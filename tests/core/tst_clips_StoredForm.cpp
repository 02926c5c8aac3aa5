#include "core/cliphistory/CategoryRule.h"
#include "core/clips/CaptureConfig.h"
#include "core/clips/SourceApp.h"
#include "core/clips/StoredForm.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <functional>

namespace {

using Decode = std::function<bool(QString*)>;

QJsonObject object(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test JSON: %s", json.constData());
    return document.object();
}

Decode captureConfigWith(const QString& key, const QJsonValue& value) {
    return [key, value](QString* error) {
        QJsonObject json = *CaptureConfig::defaultConfig().toJson();
        if (value.isUndefined())
            json.remove(key);
        else
            json.insert(key, value);
        return CaptureConfig::fromJson(json, error).has_value();
    };
}

Decode json(std::function<bool(const QJsonValue&, QString*)> decode, const QJsonValue& value) {
    return [decode, value](QString* error) { return decode(value, error); };
}

} // namespace

Q_DECLARE_METATYPE(Decode)

class TestStoredForm : public QObject {
    Q_OBJECT
private slots:
    // Every stored list and application field reads through one set of helpers; the
    // message names the key whichever record holds it.
    void failureMessages_data() {
        QTest::addColumn<Decode>("decode");
        QTest::addColumn<QString>("message");
        const auto rule = [](const QJsonValue& value, QString* error) {
            return CategoryRule::fromJson(value, error).has_value();
        };
        const auto predicate = [](const QJsonValue& value, QString* error) {
            return CategoryPredicate::fromJson(value, error).has_value();
        };
        const auto appRef = [](const QJsonValue& value, QString* error) {
            return AppRef::fromJson(value, error).has_value();
        };
        const auto sourceApp = [](const QJsonValue& value, QString* error) {
            return SourceApp::fromJson(value, error).has_value();
        };
        QTest::newRow("capture list missing") << captureConfigWith("blacklist", QJsonValue::Undefined)
                                              << R"(No value associated with key "blacklist".)";
        QTest::newRow("capture list as text")
            << captureConfigWith("whitelist", "a") << R"(Expected an array under "whitelist".)";
        QTest::newRow("capture list with number")
            << captureConfigWith("blacklist", QJsonArray{"a", 1}) << R"(Expected strings under "blacklist".)";
        QTest::newRow("rule predicates missing") << json(rule, object(R"({"combinator":"all"})"))
                                                 << R"(No value associated with key "predicates".)";
        QTest::newRow("rule predicates as object")
            << json(rule, object(R"({"combinator":"all","predicates":{}})"))
            << R"(Expected an array under "predicates".)";
        QTest::newRow("kinds missing")
            << json(predicate, object(R"({"kind":{}})")) << R"(No value associated with key "_0".)";
        QTest::newRow("subkinds as text")
            << json(predicate, object(R"({"type":{"kinds":[],"subkinds":"code"}})"))
            << R"(Expected an array under "subkinds".)";
        QTest::newRow("app ref not an object")
            << json(appRef, QJsonValue("Mail")) << "Expected an application reference object.";
        QTest::newRow("app ref name as number")
            << json(appRef, object(R"({"name":3})")) << R"(Expected a string under "name".)";
        QTest::newRow("source app not an object")
            << json(sourceApp, QJsonArray{}) << "Expected an object for a source application.";
        QTest::newRow("source app bundle as number") << json(sourceApp, object(R"({"bundleID":1,"name":2})"))
                                                     << R"(Expected a string under "bundleID".)";
    }
    void failureMessages() {
        QFETCH(Decode, decode);
        QString error;
        QVERIFY(!decode(&error));
        QTEST(error, "message");
    }

    void appIdentityWritesOnlyPresentFields() {
        QCOMPARE(StoredForm::encodeAppIdentity({}), QJsonObject{});
        QCOMPARE(StoredForm::encodeAppIdentity({QString(""), std::nullopt}), object(R"({"bundleID":""})"));
        const auto both =
            StoredForm::decodeAppIdentity(object(R"({"bundleID":"a.b","name":null})"), "x", nullptr);
        QVERIFY(both);
        QCOMPARE(both->applicationID, std::optional<QString>("a.b"));
        QVERIFY(!both->name);
        QCOMPARE(SourceApp::fromJson(SourceApp{"a.b", "B"}.toJson()), (SourceApp{"a.b", "B"}));
        QCOMPARE(AppRef::fromJson(AppRef{"a.b", "B"}.toJson()), (AppRef{"a.b", "B"}));
    }
};

QTEST_GUILESS_MAIN(TestStoredForm)
#include "tst_clips_StoredForm.moc"
