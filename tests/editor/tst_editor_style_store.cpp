// The stored per-tool style memory: reading what the preferences hold and writing it back.
#include "editor/session/AnnotationStyleStore.h"
#include "platform/PreferencesStore.h"
#include "support/ScopedOverrides.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <functional>

Q_DECLARE_METATYPE(AnnotationStyleStore)

namespace {
using Edit = std::function<void(QJsonObject&)>;
using Expect = std::function<void(AnnotationStyleStore&)>;

const QString key = QStringLiteral("annotationStyleDefaults");

// A document with only the five required keys.
QJsonObject requiredOnly() {
    return QJsonDocument::fromJson(R"({"strokeColor":{"red":0.1,"green":0.2,"blue":0.3,"alpha":0.9},
        "toolWidths":{},"textFontSize":22,"mosaicBlockSize":9,"blurRadius":7})")
        .object();
}

// What `requiredOnly()` loads as, with the default widths added.
AnnotationStyleStore requiredOnlyLoaded() {
    AnnotationStyleStore store;
    store.strokeColor = {0.1, 0.2, 0.3, 0.9};
    store.toolWidths = AnnotationStyleStore::defaults().toolWidths;
    store.textFontSize = 22;
    store.mosaicBlockSize = 9;
    store.blurRadius = 7;
    store.version = 4;
    return store;
}

QByteArray json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
} // namespace

class TestEditorStyleStore : public QObject {
    Q_OBJECT
private slots:
    void defaultsAreTheFirstRunStyle();
    void load_data();
    void load();
    void unreadableValues_data();
    void unreadableValues();
    void saveLeavesAbsentFieldsOut();
    void saveAndLoadRoundTrip();
};

void TestEditorStyleStore::defaultsAreTheFirstRunStyle() {
    ScopedPreferencesStore defaults;
    const auto store = AnnotationStyleStore::load(*defaults);
    QCOMPARE(store, AnnotationStyleStore::defaults());
    QCOMPARE(store.strokeColor, (RGBAColor{1.0, 0.23, 0.19, 1.0}));
    QCOMPARE(store.toolWidths, (QMap<QString, double>{{"arrow", 12},
                                                      {"line", 8},
                                                      {"freehand", 8},
                                                      {"highlighter", 8},
                                                      {"rectangle", 8},
                                                      {"ellipse", 8}}));
    QCOMPARE(store.textFontSize, 40.0);
    QCOMPARE(store.mosaicBlockSize, 16.0);
    QCOMPARE(store.blurRadius, 12.0);
    QCOMPARE(store.magnifierZoom, std::optional<double>(4));
    QCOMPARE(store.watermarkAngle, std::optional<double>(-45));
    QCOMPARE(store.watermarkOpacity, std::optional<double>(0.25));
    QCOMPARE(store.watermarkSpacing, std::optional<double>(1));
    QCOMPARE(store.spotlightVeilOpacity, std::optional<double>(0.5));
    QCOMPARE(store.version, std::optional<int>(AnnotationStyleStore::currentVersion));
    QVERIFY(!store.toolDashed && !store.toolShadow && !store.toolOutline && !store.toolFill);
    QVERIFY(!store.toolOutlineWidth && !store.toolShadowRadius && !store.toolShadowOffset &&
            !store.toolDashLength);
    QVERIFY(!store.toolOpacity && !store.toolFillOpacity);
}

// Documents that read: the edit made to the required-only document, and the change
// from its loaded form.
void TestEditorStyleStore::load_data() {
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<Expect>("expect");
    QTest::newRow("required keys only") << Edit([](QJsonObject&) {}) << Expect([](AnnotationStyleStore&) {});
    QTest::newRow("stored widths kept, missing ones added") << Edit([](QJsonObject& o) {
        o["toolWidths"] = QJsonObject{{"arrow", 3}, {"text", 5}};
    }) << Expect([](AnnotationStyleStore& s) {
        s.toolWidths["arrow"] = 3;
        s.toolWidths["text"] = 5;
    });
    QTest::newRow("an earlier version")
        << Edit([](QJsonObject& o) { o["version"] = 2; }) << Expect([](AnnotationStyleStore&) {});
    QTest::newRow("a later version") << Edit([](QJsonObject& o) { o["version"] = 9; })
                                     << Expect([](AnnotationStyleStore&) {});
    QTest::newRow("a negative version is still a whole number")
        << Edit([](QJsonObject& o) { o["version"] = -3; }) << Expect([](AnnotationStyleStore&) {});
    QTest::newRow("a whole number written with a fraction")
        << Edit([](QJsonObject& o) { o["version"] = 3.0; }) << Expect([](AnnotationStyleStore&) {});
    QTest::newRow("null optionals are absent") << Edit([](QJsonObject& o) {
        o["toolDashed"] = QJsonValue::Null;
        o["magnifierZoom"] = QJsonValue::Null;
        o["version"] = QJsonValue::Null;
    }) << Expect([](AnnotationStyleStore&) {});
    QTest::newRow("unknown keys are ignored")
        << Edit([](QJsonObject& o) { o["toolGlow"] = "bright"; }) << Expect([](AnnotationStyleStore&) {});
    QTest::newRow("every optional field") << Edit([](QJsonObject& o) {
        o["toolDashed"] = QJsonObject{{"line", true}};
        o["toolShadow"] = QJsonObject{{"arrow", false}};
        o["toolOutline"] = QJsonObject{{"text", true}};
        o["toolFill"] = QJsonObject{{"rectangle", true}};
        o["toolOutlineWidth"] = QJsonObject{{"arrow", 2.5}};
        o["toolShadowRadius"] = QJsonObject{{"arrow", 6}};
        o["toolShadowOffset"] = QJsonObject{{"arrow", QJsonArray{1, -2}}, {"line", QJsonArray{3}}};
        o["toolDashLength"] = QJsonObject{{"line", 4}};
        o["magnifierZoom"] = 2.5;
        o["watermarkAngle"] = 30;
        o["watermarkOpacity"] = 0.4;
        o["watermarkSpacing"] = 1.5;
        o["spotlightVeilOpacity"] = 0.7;
        o["toolOpacity"] = QJsonObject{{"arrow", 0.5}};
        o["toolFillOpacity"] = QJsonObject{{"ellipse", 0.3}};
    }) << Expect([](AnnotationStyleStore& s) {
        s.toolDashed = QMap<QString, bool>{{"line", true}};
        s.toolShadow = QMap<QString, bool>{{"arrow", false}};
        s.toolOutline = QMap<QString, bool>{{"text", true}};
        s.toolFill = QMap<QString, bool>{{"rectangle", true}};
        s.toolOutlineWidth = QMap<QString, double>{{"arrow", 2.5}};
        s.toolShadowRadius = QMap<QString, double>{{"arrow", 6}};
        // The store keeps offsets of any length; the controller skips the odd ones.
        s.toolShadowOffset = QMap<QString, QList<double>>{{"arrow", {1, -2}}, {"line", {3}}};
        s.toolDashLength = QMap<QString, double>{{"line", 4}};
        s.magnifierZoom = 2.5;
        s.watermarkAngle = 30;
        s.watermarkOpacity = 0.4;
        s.watermarkSpacing = 1.5;
        s.spotlightVeilOpacity = 0.7;
        s.toolOpacity = QMap<QString, double>{{"arrow", 0.5}};
        s.toolFillOpacity = QMap<QString, double>{{"ellipse", 0.3}};
    });
}

void TestEditorStyleStore::load() {
    QFETCH(Edit, edit);
    QFETCH(Expect, expect);
    ScopedPreferencesStore defaults;
    QJsonObject stored = requiredOnly();
    edit(stored);
    defaults->setData(key, json(stored));
    auto expected = requiredOnlyLoaded();
    expect(expected);
    QCOMPARE(AnnotationStyleStore::load(*defaults), expected);
    // Reading never rewrites the stored value.
    QCOMPARE(defaults->dataForKey(key), std::optional<QByteArray>(json(stored)));
}

// Values that make the whole document unreadable: the defaults are used as a whole.
void TestEditorStyleStore::unreadableValues_data() {
    QTest::addColumn<QVariant>("stored");
    auto with = [](Edit edit) {
        QJsonObject o = requiredOnly();
        edit(o);
        return QVariant(json(o));
    };
    QTest::newRow("without blurRadius") << with([](QJsonObject& o) { o.remove("blurRadius"); });
    QTest::newRow("null toolWidths") << with([](QJsonObject& o) { o["toolWidths"] = QJsonValue::Null; });
    QTest::newRow("a colour without alpha") << with([](QJsonObject& o) {
        o["strokeColor"] = QJsonObject{{"red", 1}, {"green", 0}, {"blue", 0}};
    });
    QTest::newRow("a size as text") << with([](QJsonObject& o) { o["textFontSize"] = "40"; });
    QTest::newRow("a flag as a number") << with([](QJsonObject& o) {
        o["toolDashed"] = QJsonObject{{"line", 1}};
    });
    QTest::newRow("an offset holding text") << with([](QJsonObject& o) {
        o["toolShadowOffset"] = QJsonObject{{"arrow", QJsonArray{1, "2"}}};
    });
    QTest::newRow("a huge version") << with([](QJsonObject& o) { o["version"] = 1e300; });
    QTest::newRow("a version past the integer range")
        << with([](QJsonObject& o) { o["version"] = 2147483648.0; });
    QTest::newRow("a fractional version") << with([](QJsonObject& o) { o["version"] = 3.5; });
    QTest::newRow("a version as text") << with([](QJsonObject& o) { o["version"] = "4"; });
    QTest::newRow("not JSON") << QVariant(QByteArray("{\"strokeColor\":"));
    QTest::newRow("a JSON array") << QVariant(QByteArray("[1,2,3]"));
    QTest::newRow("a string instead of data") << QVariant(QString::fromUtf8(json(requiredOnly())));
}

void TestEditorStyleStore::unreadableValues() {
    QFETCH(QVariant, stored);
    ScopedPreferencesStore defaults;
    defaults->setObject(key, stored);
    QCOMPARE(AnnotationStyleStore::load(*defaults), AnnotationStyleStore::defaults());
    QCOMPARE(defaults->storedObjectForKey(key), std::optional<QVariant>(stored));
}

void TestEditorStyleStore::saveLeavesAbsentFieldsOut() {
    ScopedPreferencesStore defaults;
    AnnotationStyleStore store;
    store.toolWidths = {{"arrow", 5}};
    store.save(*defaults);
    const auto data = defaults->dataForKey(key);
    QVERIFY(data);
    QVERIFY(!data->contains('\n'));
    const QJsonObject saved = QJsonDocument::fromJson(*data).object();
    QStringList keys = saved.keys();
    keys.sort();
    QCOMPARE(keys,
             (QStringList{"blurRadius", "mosaicBlockSize", "strokeColor", "textFontSize", "toolWidths"}));
}

void TestEditorStyleStore::saveAndLoadRoundTrip() {
    ScopedPreferencesStore defaults;
    AnnotationStyleStore store = AnnotationStyleStore::defaults();
    store.strokeColor = {0, 0.5, 1, 0.75};
    store.toolWidths = {{"arrow", 20}, {"text", 3}};
    store.toolShadowOffset = QMap<QString, QList<double>>{{"arrow", {2, 3}}};
    store.toolOpacity = QMap<QString, double>{{"line", 0.35}};
    store.version = 1;
    store.save(*defaults);
    auto expected = store;
    expected.version = 4;
    for (const QString& tool : {"line", "freehand", "highlighter", "rectangle", "ellipse"})
        expected.toolWidths.insert(tool, 8);
    QCOMPARE(AnnotationStyleStore::load(*defaults), expected);
    // A second save replaces the first.
    AnnotationStyleStore::defaults().save(*defaults);
    QCOMPARE(AnnotationStyleStore::load(*defaults), AnnotationStyleStore::defaults());
}

QTEST_MAIN(TestEditorStyleStore)
#include "tst_editor_style_store.moc"
