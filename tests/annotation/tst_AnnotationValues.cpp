// Colours, geometry, style, translated blocks, kinds, pictures, elements and documents:
// equality, hashing and the stored encoded form.
#include "AnnotationBuilders.h"
#include "annotation/AnnotationDocument.h"
#include "annotation/AnnotationTool.h"
#include "annotation/TranslatedBlockText.h"
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QTest>

Q_DECLARE_METATYPE(Geometry)
Q_DECLARE_METATYPE(DecodingError::Kind)

namespace {

QString decodeFailure(const std::function<void()>& decode) {
    try {
        decode();
    } catch (const DecodingError& error) {
        return error.description();
    }
    return QStringLiteral("(decoded)");
}

const QString invalidKeys = QStringLiteral("Invalid number of keys found, expected one.");

} // namespace

class AnnotationValuesTest : public QObject {
    Q_OBJECT

private slots:
    void paletteConstants() {
        QCOMPARE(RGBAColor::Palette::red, (RGBAColor{1.0, 0.23, 0.19, 1.0}));
        QCOMPARE(RGBAColor::Palette::yellow, (RGBAColor{1.0, 0.8, 0.0, 1.0}));
        QCOMPARE(RGBAColor::Palette::blue, (RGBAColor{0.0, 0.48, 1.0, 1.0}));
        QCOMPARE(RGBAColor::Palette::black, (RGBAColor{0, 0, 0, 1}));
        QCOMPARE(RGBAColor::Palette::red.withAlpha(0.5), (RGBAColor{1.0, 0.23, 0.19, 0.5}));
        QCOMPARE(RGBAColor::Palette::red.withAlpha(2).alpha, 2.0);
        const QColor platform = RGBAColor::Palette::yellow.toQColor();
        QCOMPARE(platform.redF(), 1.0f);
        QCOMPARE(platform.blueF(), 0.0f);
    }

    void colourEqualityAndCoding() {
        const RGBAColor zero{0.0, 0.5, 0.5, 1};
        const RGBAColor negativeZero{-0.0, 0.5, 0.5, 1};
        QCOMPARE(zero, negativeZero);
        QCOMPARE(qHash(zero, 7), qHash(negativeZero, 7));
        const RGBAColor nan{qQNaN(), 0, 0, 1};
        QVERIFY(!(nan == nan));

        QCOMPARE(RGBAColor::fromJson(RGBAColor::Palette::yellow.toJson()), RGBAColor::Palette::yellow);
        const RGBAColor extended{0.1, 1.5, 0.2, 1};
        QCOMPARE(extended.toJson().value("green").toDouble(), 1.5);
        QCOMPARE(RGBAColor::fromJson(extended.toJson()), extended);
        QCOMPARE(RGBAColor::Palette::red.toJson(),
                 jsonObject(R"({"red":1,"green":0.23,"blue":0.19,"alpha":1})"));

        QCOMPARE(RGBAColor::fromJson(jsonObject(R"({"red":1,"green":0,"blue":0,"alpha":1,"name":"x"})")),
                 (RGBAColor{1, 0, 0, 1}));
        try {
            RGBAColor::fromJson(jsonObject(R"({"red":1,"green":0,"blue":0})"));
            QFAIL("a colour without alpha decoded");
        } catch (const DecodingError& e) {
            QCOMPARE(e.kind(), DecodingError::Kind::keyNotFound);
        }
        try {
            RGBAColor::fromJson(jsonObject(R"({"red":"1","green":0,"blue":0,"alpha":1})"));
            QFAIL("a string component decoded");
        } catch (const DecodingError& e) {
            QCOMPARE(e.kind(), DecodingError::Kind::typeMismatch);
            QCOMPARE(e.codingPath(), QStringList{"red"});
        }
    }

    void boundingBox_data() {
        QTest::addColumn<Geometry>("geometry");
        QTest::addColumn<QRectF>("box");
        QTest::newRow("reversed segment")
            << Geometry::segment({110, 70}, {10, 20}) << QRectF(10, 20, 100, 50);
        QTest::newRow("negative rect") << Geometry::rect(QRectF(50, 50, -20, -10)) << QRectF(30, 40, 20, 10);
        QTest::newRow("empty path") << Geometry::path({}) << QRectF(0, 0, 0, 0);
        QTest::newRow("one-point path") << Geometry::path({{3, 4}}) << QRectF(3, 4, 0, 0);
        QTest::newRow("path") << Geometry::path({{3, 4}, {1, 9}, {7, 2}}) << QRectF(1, 2, 6, 7);
        QTest::newRow("point") << Geometry::point({5, 6}) << QRectF(5, 6, 0, 0);
    }
    void boundingBox() {
        QFETCH(Geometry, geometry);
        QFETCH(QRectF, box);
        const QRectF b = geometry.boundingBox();
        QCOMPARE(b.x(), box.x());
        QCOMPARE(b.y(), box.y());
        QCOMPARE(b.width(), box.width());
        QCOMPARE(b.height(), box.height());
    }

    void geometryEquality() {
        const Geometry negative = Geometry::rect(QRectF(50, 50, -20, -10));
        const Geometry positive = Geometry::rect(QRectF(30, 40, 20, 10));
        QCOMPARE(negative, positive);
        QCOMPARE(qHash(negative, 3), qHash(positive, 3));
        QVERIFY(Geometry::rect(QRectF(30, 40, 20, 10)) != Geometry::rect(QRectF(30, 40, 20, 10.000001)));
        QVERIFY(Geometry::segment({1, 2}, {3, 4}) != Geometry::segment({3, 4}, {1, 2}));
        QVERIFY(Geometry::point({1, 1}) != Geometry::segment({1, 1}, {1, 1}));
        QVERIFY(Geometry::point({1, 1}) != Geometry::path({{1, 1}}));
        QCOMPARE(Geometry::point({0.0, 1}), Geometry::point({-0.0, 1}));
        QCOMPARE(qHash(Geometry::point({0.0, 1})), qHash(Geometry::point({-0.0, 1})));
    }

    void geometryCoding() {
        QCOMPARE(Geometry::segment({10, 20}, {110, 70}).toJson(),
                 jsonObject(R"({"segment":{"from":[10,20],"to":[110,70]}})"));
        QCOMPARE(Geometry::point({5, 6}).toJson(), jsonObject(R"({"point":{"_0":[5,6]}})"));
        QCOMPARE(Geometry::rect(QRectF(0, 0, 40, 30)).toJson(),
                 jsonObject(R"({"rect":{"_0":[[0,0],[40,30]]}})"));
        QCOMPARE(Geometry::path({}).toJson(), jsonObject(R"({"path":{"_0":[]}})"));
        // Rectangles are written as stored.
        QCOMPARE(Geometry::rect(QRectF(50, 50, -20, -10)).toJson(),
                 jsonObject(R"({"rect":{"_0":[[50,50],[-20,-10]]}})"));
        const QList<Geometry> all{Geometry::segment({1, 2}, {3, 4}), Geometry::rect(QRectF(50, 50, -20, -10)),
                                  Geometry::path({}), Geometry::path({{1.5, 2}, {3, 4}}),
                                  Geometry::point({5, 6})};
        for (const Geometry& g : all)
            QCOMPARE(Geometry::fromJson(g.toJson()), g);
        QCOMPARE(Geometry::fromJson(jsonObject(R"({"point":{"_0":[1,2]},"note":1})")),
                 Geometry::point({1, 2}));

        QCOMPARE(decodeFailure([] {
                     Geometry::fromJson(jsonObject(R"({"rect":{"_0":[[0,0],[1,1]]},"point":{"_0":[1,2]}})"));
                 }),
                 invalidKeys);
        QCOMPARE(decodeFailure([] { Geometry::fromJson(jsonObject(R"({})")); }), invalidKeys);
        try {
            Geometry::fromJson(jsonObject(R"({"segment":{"from":[0,0]}})"));
            QFAIL("a segment without its end decoded");
        } catch (const DecodingError& e) {
            QCOMPARE(e.kind(), DecodingError::Kind::keyNotFound);
            QVERIFY(e.description().contains("\"to\""));
        }
    }

    void styleDefaults() {
        const AnnotationStyle& s = AnnotationStyle::defaultStyle();
        QCOMPARE(s.strokeColor, (RGBAColor{1.0, 0.23, 0.19, 1.0}));
        QVERIFY(!s.fillColor);
        QCOMPARE(s.lineWidth, 4.0);
        QCOMPARE(s.opacity, 1.0);
        QCOMPARE(s.cornerRadius, 16.0);
        QCOMPARE(s.arrowHead, ArrowHeadStyle::standard);
        QCOMPARE(s.fontSize, 24.0);
        QCOMPARE(s.mosaicBlockSize, 16.0);
        QCOMPARE(s.blurRadius, 12.0);
        QCOMPARE(s.curvature, 0.0);
        QVERIFY(s.textOutline);
        QVERIFY(!s.dashed && !s.shadow && !s.outline);
        QCOMPARE(s.watermarkAngle, -45.0);
        QCOMPARE(s.watermarkSpacing, 1.0);
        QCOMPARE(s.watermarkOffset, QSizeF(0, 0));
        QVERIFY(!s.magnifierZoom && !s.magnifierOffset && !s.outlineWidth && !s.shadowRadius &&
                !s.shadowOffset && !s.dashLength && !s.leaderTip && !s.leaderWidth && !s.midPoints &&
                !s.rotation);
    }

    void styleDefaultEncoding() {
        const QJsonObject encoded = AnnotationStyle::defaultStyle().toJson();
        QStringList keys = encoded.keys();
        keys.sort();
        QStringList expected{"strokeColor", "lineWidth",      "opacity",          "cornerRadius",
                             "arrowHead",   "fontSize",       "mosaicBlockSize",  "blurRadius",
                             "dashed",      "shadow",         "outline",          "curvature",
                             "textOutline", "watermarkAngle", "watermarkSpacing", "watermarkOffset"};
        expected.sort();
        QCOMPARE(keys, expected);
        QCOMPARE(encoded.value("arrowHead").toObject(), jsonObject(R"({"standard":{}})"));
        QCOMPARE(encoded.value("watermarkOffset").toArray(), (QJsonArray{0, 0}));
        QCOMPARE(AnnotationStyle::fromJson(encoded), AnnotationStyle::defaultStyle());
    }

    void styleOptionalFields() {
        AnnotationStyle s;
        s.leaderTip = QPointF(120, 45);
        s.shadowOffset = QSizeF(3, 4);
        s.midPoints = QList<QPointF>{};
        s.fillColor = RGBAColor::Palette::blue;
        s.rotation = 30;
        const QJsonObject encoded = s.toJson();
        QCOMPARE(encoded.value("leaderTip").toArray(), (QJsonArray{120, 45}));
        QCOMPARE(encoded.value("shadowOffset").toArray(), (QJsonArray{3, 4}));
        QCOMPARE(encoded.value("midPoints").toArray(), QJsonArray{});
        const AnnotationStyle decoded = AnnotationStyle::fromJson(encoded);
        QCOMPARE(decoded, s);
        QVERIFY(decoded.midPoints && decoded.midPoints->isEmpty());

        AnnotationStyle absent = s;
        absent.midPoints.reset();
        QVERIFY(absent != s);

        QJsonObject withoutRotation = encoded;
        withoutRotation.remove("rotation");
        QVERIFY(!AnnotationStyle::fromJson(withoutRotation).rotation);
        QJsonObject nullRotation = encoded;
        nullRotation.insert("rotation", QJsonValue::Null);
        QVERIFY(!AnnotationStyle::fromJson(nullRotation).rotation);

        QJsonObject noOutline = encoded;
        noOutline.remove("textOutline");
        try {
            AnnotationStyle::fromJson(noOutline);
            QFAIL("a style without textOutline decoded");
        } catch (const DecodingError& e) {
            QCOMPARE(e.kind(), DecodingError::Kind::keyNotFound);
        }
        QJsonObject objectSize = encoded;
        objectSize.insert("watermarkOffset", QJsonObject{{"width", 1}, {"height", 2}});
        QVERIFY(decodeFailure([&] { AnnotationStyle::fromJson(objectSize); }) != "(decoded)");

        AnnotationStyle spacing = AnnotationStyle::defaultStyle();
        spacing.watermarkSpacing = 2;
        QVERIFY(spacing != AnnotationStyle::defaultStyle());
        QVERIFY(qHash(spacing) != qHash(AnnotationStyle::defaultStyle()));
    }

    void leaderWidthAndArrowHead() {
        AnnotationStyle s;
        QCOMPARE(s.resolvedLeaderWidth(), 8.0);
        s.leaderWidth = 3;
        QCOMPARE(s.resolvedLeaderWidth(), 3.0);
        s.leaderWidth = -1;
        QCOMPARE(s.resolvedLeaderWidth(), -1.0);

        QCOMPARE(encodeArrowHeadStyle(ArrowHeadStyle::none), jsonObject(R"({"none":{}})"));
        QCOMPARE(decodeArrowHeadStyle(jsonObject(R"({"none":{}})")), ArrowHeadStyle::none);
        QCOMPARE(decodeFailure([] { decodeArrowHeadStyle(jsonObject(R"({"standard":{},"none":{}})")); }),
                 invalidKeys);
        QCOMPARE(decodeFailure([] { decodeArrowHeadStyle(jsonObject(R"({"x":{}})")); }), invalidKeys);
    }

    void translatedBlockTexts() {
        TranslatedBlock b{"Hello", "Bonjour", std::nullopt, "fr", false, false, std::nullopt, false};
        QCOMPARE(b.displayedText(), QString("Bonjour"));
        b.showsSource = true;
        QCOMPARE(b.displayedText(), QString("Hello"));
        b.showsSource = false;
        b.target.clear();
        QCOMPARE(b.displayedText(), QString("Hello"));

        TranslatedBlock listed{"• Hello", "• Bonjour", std::nullopt, "fr", false, false, QString("•"), false};
        QCOMPARE(listed.translationBody(), QString("Bonjour"));
        listed.marker.reset();
        QCOMPARE(listed.translationBody(), QString("• Bonjour"));
        listed.marker = QString("1.");
        QCOMPARE(listed.translationBody(), QString("• Bonjour"));
        listed.marker = QString();
        listed.target = " \tBonjour\t ";
        QCOMPARE(listed.translationBody(), QString("Bonjour"));
        listed.marker = QString("•");
        listed.target = "•\nBonjour";
        QCOMPARE(listed.translationBody(), QString("\nBonjour"));
        // A marker is a prefix of whole characters only.
        listed.marker = QString("e");
        listed.target = QString::fromUtf8("e\u0301t\u00e9");
        QCOMPARE(listed.translationBody(), listed.target);

        auto block = [](const QString& target, bool hidden = false) {
            return TranslatedBlock{"s", target, std::nullopt, "de", false, false, std::nullopt, hidden};
        };
        QCOMPARE(TranslatedBlockText::joined({block(" Eins "), block(""), block("Zwei\n")}),
                 QString("Eins\nZwei"));
        QCOMPARE(TranslatedBlockText::joined({}), QString());
        QCOMPARE(TranslatedBlockText::joined({block("Eins", true)}), QString("Eins"));
    }

    void translatedBlockCoding() {
        const TranslatedBlock b{"Hello", "Bonjour", std::nullopt, "fr", false, false, std::nullopt, false};
        QCOMPARE(b.toJson().size(), 6);
        QCOMPARE(TranslatedBlock::fromJson(b.toJson()), b);
        TranslatedBlock full = b;
        full.sourceLanguage = "en";
        full.marker = "-";
        QCOMPARE(full.toJson().size(), 8);
        QCOMPARE(TranslatedBlock::fromJson(full.toJson()), full);

        QJsonObject noHidden = b.toJson();
        noHidden.remove("isHidden");
        QVERIFY(decodeFailure([&] { TranslatedBlock::fromJson(noHidden); }) != "(decoded)");

        TranslatedBlock locked = b;
        locked.fontSizeLocked = true;
        QVERIFY(locked != b);
    }

    void kindCoding() {
        QCOMPARE(AnnotationKind::arrow().toJson(), jsonObject(R"({"arrow":{}})"));
        QCOMPARE(AnnotationKind::text("Hi").toJson(), jsonObject(R"({"text":{"_0":"Hi"}})"));
        QCOMPARE(AnnotationKind::stepBadge("3").toJson(), jsonObject(R"({"stepBadge":{"_0":"3"}})"));
        QCOMPARE(AnnotationKind::fromJson(jsonObject(R"({"arrow":{},"x":1})")), AnnotationKind::arrow());
        QCOMPARE(AnnotationKind::fromJson(jsonObject(R"({"watermark":{"_0":"Draft"}})")),
                 AnnotationKind::watermark("Draft"));
        QCOMPARE(decodeFailure([] { AnnotationKind::fromJson(jsonObject(R"({})")); }), invalidKeys);
        QCOMPARE(decodeFailure([] { AnnotationKind::fromJson(jsonObject(R"({"arrow":{},"line":{}})")); }),
                 invalidKeys);
        QCOMPARE(decodeFailure([] { AnnotationKind::fromJson(jsonObject(R"({"Arrow":{}})")); }), invalidKeys);
        try {
            AnnotationKind::fromJson(jsonObject(R"({"text":{}})"));
            QFAIL("a text without its payload decoded");
        } catch (const DecodingError& e) {
            QCOMPARE(e.kind(), DecodingError::Kind::keyNotFound);
        }
        const TranslatedBlock block{"a", "b", QString("en"), "de", true, false, std::nullopt, true};
        const AnnotationImage image{QUuid::createUuid(), QByteArray("\x89PNG bytes", 10), 400, 300};
        for (const AnnotationKind& k : {AnnotationKind::translatedText(block), AnnotationKind::image(image),
                                        AnnotationKind::spotlight()})
            QCOMPARE(AnnotationKind::fromJson(k.toJson()), k);
        QCOMPARE(AnnotationKind::fromJson(AnnotationKind::image(image).toJson()).imagePayload()->data,
                 image.data);
    }

    void kindPredicates() {
        QVERIFY(AnnotationKind::mosaic().isRegionEffect());
        QVERIFY(AnnotationKind::blur().isRegionEffect());
        QVERIFY(AnnotationKind::magnifier().isRegionEffect());
        QVERIFY(!AnnotationKind::spotlight().isRegionEffect());
        QVERIFY(!AnnotationKind::rectangle().isRegionEffect());
        QVERIFY(!AnnotationKind::image({}).isRegionEffect());
        QVERIFY(AnnotationKind::text("a") != AnnotationKind::watermark("a"));
        QVERIFY(AnnotationKind::text("a") != AnnotationKind::text("b"));
    }

    void pictureIdentity() {
        const QUuid id = QUuid::createUuid();
        const AnnotationImage a{id, "one", 400, 300};
        const AnnotationImage b{id, "two", 400, 300};
        QCOMPARE(a, b);
        QCOMPARE(qHash(a, 1), qHash(b, 1));
        QVERIFY(a != (AnnotationImage{QUuid::createUuid(), "one", 400, 300}));
        QVERIFY(a != (AnnotationImage{id, "one", 400, 301}));
        QCOMPARE(a.aspectRatio(), 4.0 / 3.0);
        QCOMPARE((AnnotationImage{id, {}, 400, 0}).aspectRatio(), 1.0);
        QCOMPARE(a.pixelSize(), QSizeF(400, 300));

        // Elements carrying the same picture compare equal whatever their bytes.
        const AnnotationElement first{id, AnnotationKind::image(a), Geometry::rect({0, 0, 4, 3}), {}};
        AnnotationElement second = first;
        second.kind = AnnotationKind::image(b);
        QCOMPARE(first, second);
        QCOMPARE(qHash(first), qHash(second));

        QCOMPARE(decodeFailure([] {
                     AnnotationImage::fromJson(
                         jsonObject(R"({"id":"x","data":"","pixelWidth":1,"pixelHeight":1})"));
                 }),
                 QString("Attempted to decode UUID from invalid UUID string."));
    }

    void dashRules_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("lineWidth");
        QTest::addColumn<double>("dashLength");
        QTest::addColumn<double>("gapScale");
        using C = AnnotationKind::Case;
        QTest::newRow("arrow") << int(C::arrow) << 30.0 << 40.0 << 1.6;
        QTest::newRow("line") << int(C::line) << 4.0 << 40.0 << 1.6;
        QTest::newRow("freehand") << int(C::freehand) << 4.0 << 40.0 << 1.6;
        QTest::newRow("text") << int(C::text) << 50.0 << 36.0 << 1.0;
        QTest::newRow("stepBadge") << int(C::stepBadge) << 1.0 << 36.0 << 1.0;
        QTest::newRow("rectangle") << int(C::rectangle) << 8.0 << 20.0 << 1.0;
        QTest::newRow("ellipse") << int(C::ellipse) << 4.0 << 10.0 << 1.0;
        QTest::newRow("thin highlighter") << int(C::highlighter) << 1.0 << 4.0 << 1.0;
    }
    void dashRules() {
        QFETCH(int, kind);
        QFETCH(double, lineWidth);
        QFETCH(double, dashLength);
        QFETCH(double, gapScale);
        AnnotationStyle style;
        style.lineWidth = lineWidth;
        const AnnotationElement e = makeElement(AnnotationKind::plain(AnnotationKind::Case(kind)),
                                                Geometry::rect({0, 0, 1, 1}), style);
        QCOMPARE(e.defaultDashLength(), dashLength);
        QCOMPARE(e.dashGapScale(), gapScale);
    }

    void elementEqualityAndCoding() {
        const AnnotationElement e = makeElement(AnnotationKind::text("Hi"), Geometry::point({5, 6}));
        AnnotationElement other = e;
        other.id = QUuid::createUuid();
        QVERIFY(e != other);

        const QJsonObject encoded = e.toJson();
        QCOMPARE(encoded.value("id").toString(), e.id.toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(AnnotationElement::fromJson(encoded), e);
        QJsonObject lower = encoded;
        lower.insert("id", e.id.toString(QUuid::WithoutBraces).toLower());
        QCOMPARE(AnnotationElement::fromJson(lower), e);
        QJsonObject noted = encoded;
        noted.insert("note", "ignored");
        QCOMPARE(AnnotationElement::fromJson(noted), e);
        QJsonObject styleless = encoded;
        styleless.remove("style");
        try {
            AnnotationElement::fromJson(styleless);
            QFAIL("an element without style decoded");
        } catch (const DecodingError& err) {
            QCOMPARE(err.kind(), DecodingError::Kind::keyNotFound);
        }
        QJsonObject badGeometry = encoded;
        badGeometry.insert("geometry", jsonObject(R"({"point":{"_0":[1,2]},"rect":{"_0":[[0,0],[1,1]]}})"));
        try {
            AnnotationElement::fromJson(badGeometry);
            QFAIL("an element with two geometry cases decoded");
        } catch (const DecodingError& err) {
            QCOMPARE(err.description(), invalidKeys);
            QCOMPARE(err.codingPath(), QStringList{"geometry"});
        }
    }

    void documentSizes() {
        QImage base(1200, 800, QImage::Format_ARGB32_Premultiplied);
        AnnotationDocument doc(base, 2.0, QRectF(10, 10, 50, 50));
        QCOMPARE(doc.pixelSize(), QSizeF(1200, 800));
        QCOMPARE(doc.imageBounds(), QRectF(0, 0, 1200, 800));
        const AnnotationDocument copy = doc;
        QCOMPARE(copy.base.constBits(), doc.base.constBits()); // the base image is shared
        QCOMPARE(AnnotationDocument(QImage(), 1).pixelSize(), QSizeF(0, 0));
    }

    void toolKeys_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("tool"); // empty: no tool
        QTest::newRow("v") << "v"
                           << "select";
        QTest::newRow("c") << "c"
                           << "crop";
        QTest::newRow("g") << "g"
                           << "magnifier";
        QTest::newRow("n") << "n"
                           << "stepBadge";
        QTest::newRow("h belongs to no tool") << "h"
                                              << "";
        QTest::newRow("upper case is not matched") << "V"
                                                   << "";
        QTest::newRow("digit") << "1"
                               << "";
    }
    void toolKeys() {
        QFETCH(QString, key);
        QFETCH(QString, tool);
        const auto found = toolForKey(key.at(0));
        QCOMPARE(found ? QString(toRawValue(*found)) : QString(), tool);
    }

    void toolKeyTableIsOneToOne() {
        QSet<QChar> keys;
        int withoutKey = 0;
        for (const auto& [tool, raw] : rawValueTable(AnnotationTool{})) {
            const auto key = shortcutKey(tool);
            if (!key) {
                ++withoutKey;
                QCOMPARE(shortcutSuffix(tool), QString());
                continue;
            }
            QVERIFY2(key->isLower(), raw);
            QVERIFY2(!keys.contains(*key), raw);
            keys.insert(*key);
            QCOMPARE(toolForKey(*key), std::optional<AnnotationTool>(tool));
        }
        QCOMPARE(withoutKey, 1);
        QCOMPARE(shortcutKey(AnnotationTool::highlighter), std::nullopt);
        QCOMPARE(shortcutSuffix(AnnotationTool::text), QStringLiteral(" (T)"));
        QCOMPARE(shortcutSuffix(AnnotationTool::select), QStringLiteral(" (V)"));
    }
};

QTEST_MAIN(AnnotationValuesTest)
#include "tst_AnnotationValues.moc"
