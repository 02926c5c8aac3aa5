// Colour and style adjustments, wheel and key steps, and the inline edit sessions.
#include "EditorTestSupport.h"
#include "annotation/TranslatedBlock.h"

#include <QTest>

using Tool = AnnotationTool;

namespace {
const RGBAColor blue{0, 0, 1, 1};
const RGBAColor green{0, 1, 0, 1};
} // namespace

class TestEditorAdjust : public QObject {
    Q_OBJECT

private slots:
    // MARK: Colour

    void liveColourIsOneStepAfterItsWindow() {
        EditorFixture f;
        auto rect = editorRect();
        auto& c = f.make({rect});
        c.setSelectedID(rect.id);
        for (const auto& colour : {blue, green, blue}) {
            c.styleAdjuster().setStrokeColorLive(colour);
            f.clock->advance(0.1);
        }
        QVERIFY(!c.canUndo());
        f.clock->advance(0.35);
        QVERIFY(c.canUndo());
        c.performUndo();
        QCOMPARE(c.document().elements[0].style.strokeColor, rect.style.strokeColor);
        QVERIFY(!c.canUndo());
    }

    void undoInsideTheWindowRecordsTheColourFirst() {
        EditorFixture f;
        auto rect = editorRect();
        auto& c = f.make({rect});
        c.setSelectedID(rect.id);
        c.styleAdjuster().setStrokeColorLive(blue);
        c.styleAdjuster().setFilled(true);
        QCOMPARE(c.document().elements[0].style.fillColor, std::optional(blue));
        c.performUndo();
        QCOMPARE(c.document().elements[0].style.fillColor, std::nullopt);
        QCOMPARE(c.document().elements[0].style.strokeColor, blue);
        c.performUndo();
        QCOMPARE(c.document().elements[0].style.strokeColor, rect.style.strokeColor);

        c.setSelectedID(rect.id);
        c.styleAdjuster().setStrokeColorLive(green);
        c.performUndo();
        QCOMPARE(c.document().elements[0].style.strokeColor, rect.style.strokeColor);
        QVERIFY(c.canRedo());
    }

    void colourKeepsFillAlpha() {
        EditorFixture f;
        auto filled = editorRect();
        filled.style.fillColor = RGBAColor{0, 0, 1, 0.3};
        auto plain = editorRect(AnnotationKind::ellipse());
        auto& c = f.make({filled, plain});
        c.setSelectedID(filled.id);
        c.setCoSelectedIDs({plain.id});
        c.styleAdjuster().setStrokeColor(RGBAColor{1, 0, 0, 1});
        QCOMPARE(c.session().element(filled.id)->style.fillColor, std::optional(RGBAColor{1, 0, 0, 0.3}));
        QCOMPARE(c.session().element(plain.id)->style.fillColor, std::nullopt);
    }

    // MARK: Value adjusters

    void fillOpacity_data() {
        QTest::addColumn<double>("steps");
        QTest::addColumn<double>("alpha");
        QTest::newRow("three steps") << 3.0 << 0.55;
        QTest::newRow("floor") << -100.0 << 0.05;
        QTest::newRow("ceiling") << 100.0 << 1.0;
    }
    void fillOpacity() {
        QFETCH(double, steps);
        QFETCH(double, alpha);
        EditorFixture f;
        auto rect = editorRect();
        rect.style.fillColor = rect.style.strokeColor.withAlpha(0.4);
        auto& c = f.make({rect});
        c.setSelectedID(rect.id);
        c.styleAdjuster().adjustFillOpacity(steps);
        QCOMPARE(c.session().element(rect.id)->style.fillColor->alpha, alpha);
        QCOMPARE(c.styleAdjuster().effectiveFillOpacity(), alpha);
        QCOMPARE(c.styleAdjuster().selectedFillOpacity().has_value(), alpha < 1);
    }

    void fillOpacityWithoutSelectionFollowsTool() {
        EditorFixture f;
        auto& c = f.make();
        c.styleAdjuster().adjustFillOpacity(1);
        QVERIFY(!c.fillEnabled());
        c.setTool(Tool::rectangle);
        c.styleAdjuster().adjustFillOpacity(-1);
        QVERIFY(c.fillEnabled());
        QCOMPARE(c.styleAdjuster().selectedFillOpacity(), std::optional(0.95));
        QVERIFY(!c.canUndo());
    }

    void derivedOutlineWidth() {
        EditorFixture f;
        auto watermark = editorRect(AnnotationKind::watermark(QStringLiteral("w")), QRectF(0, 0, 800, 600));
        watermark.style.fontSize = 40;
        auto& c = f.make({watermark});
        c.setTool(Tool::stepBadge);
        c.textEditing().setTextFontSize(32);
        QCOMPARE(c.styleAdjuster().derivedOutlineWidth(Tool::stepBadge), 3.2);
        c.textEditing().setTextFontSize(11);
        QCOMPARE(c.styleAdjuster().derivedOutlineWidth(Tool::stepBadge), 2.0);
        c.textEditing().setTextFontSize(15);
        QCOMPARE(c.styleAdjuster().derivedOutlineWidth(Tool::stepBadge), 2.0);
        QCOMPARE(c.styleAdjuster().derivedOutlineWidth(Tool::watermark), 40.0 / 12);
        QCOMPARE(c.styleAdjuster().derivedOutlineWidth(Tool::arrow), 3.0);
        c.setTool(Tool::text);
        c.styleAdjuster().adjustOutlineWidth(1);
        QCOMPARE(c.styleAdjuster().selectedOutlineWidth(), std::optional(7.0));
        auto rect = editorRect();
        auto& r = f.make({rect});
        r.setSelectedID(rect.id);
        r.styleAdjuster().adjustOutlineWidth(1);
        QCOMPARE(r.session().element(rect.id)->style, rect.style);
    }

    void shadowVector_data() {
        QTest::addColumn<QSizeF>("vector");
        QTest::addColumn<double>("radius");
        QTest::addColumn<QSizeF>("offset");
        QTest::newRow("diagonal") << QSizeF(30, 40) << 50.0 / 6 << QSizeF(3.75, 5.0);
        QTest::newRow("capped") << QSizeF(600, 0) << 24.0 << QSizeF(18, 0);
        QTest::newRow("too short") << QSizeF(0.3, 0.4) << 0.0 << QSizeF();
    }
    void shadowVector() {
        QFETCH(QSizeF, vector);
        QFETCH(double, radius);
        QFETCH(QSizeF, offset);
        EditorFixture f;
        auto rect = editorRect();
        auto& c = f.make({rect});
        c.setSelectedID(rect.id);
        c.styleAdjuster().adjustShadowVector(vector);
        const auto style = c.session().element(rect.id)->style;
        if (radius == 0) {
            QCOMPARE(style, rect.style);
            return;
        }
        QVERIFY(style.shadow);
        QCOMPARE(*style.shadowRadius, radius);
        QCOMPARE(*style.shadowOffset, offset);
    }

    void shadowRadiusRescalesOffset() {
        EditorFixture f;
        auto rect = editorRect();
        rect.style.shadowRadius = 9;
        rect.style.shadowOffset = QSizeF(3, 4);
        auto bare = editorRect(AnnotationKind::ellipse());
        auto& c = f.make({rect, bare});
        c.setSelectedID(rect.id);
        c.setCoSelectedIDs({bare.id});
        c.styleAdjuster().adjustShadowRadius(1);
        QCOMPARE(c.session().element(rect.id)->style.shadowOffset, std::optional(QSizeF(4.5, 6.0)));
        QCOMPARE(c.session().element(bare.id)->style.shadowOffset, std::nullopt);
        c.setCoSelectedIDs({});
        c.setSelectedID(bare.id);
        auto& fresh = f.make({bare});
        fresh.setSelectedID(bare.id);
        fresh.styleAdjuster().adjustShadowRadius(1);
        QCOMPARE(fresh.session().element(bare.id)->style.shadowRadius, std::optional(5.0));
    }

    void dashLength_data() {
        QTest::addColumn<AnnotationElement>("target");
        QTest::addColumn<double>("steps");
        QTest::addColumn<double>("length");
        auto arrow = editorElement(AnnotationKind::arrow(), Geometry::segment({0, 0}, {50, 0}));
        arrow.style.dashLength = 116;
        auto rect = editorRect();
        rect.style.dashLength = 56;
        QTest::newRow("arrow up to 120") << arrow << 2.0 << 120.0;
        QTest::newRow("rectangle up to 60") << rect << 2.0 << 60.0;
        QTest::newRow("floor") << rect << -100.0 << 4.0;
    }
    void dashLength() {
        QFETCH(AnnotationElement, target);
        QFETCH(double, steps);
        QFETCH(double, length);
        EditorFixture f;
        auto& c = f.make({target});
        c.setSelectedID(target.id);
        c.styleAdjuster().adjustDashLength(steps);
        QCOMPARE(c.session().element(target.id)->style.dashLength, std::optional(length));
        QVERIFY(c.session().element(target.id)->style.dashed);
    }

    void resetDashKeepsRememberedLength() {
        EditorFixture f;
        auto& c = f.make();
        c.setTool(Tool::rectangle);
        c.styleAdjuster().adjustDashLength(3);
        const double length = c.styleAdjuster().effectiveDashLength();
        c.styleResets().resetDashedToDefault();
        QVERIFY(!c.dashed());
        c.styleAdjuster().setDashed(true);
        QCOMPARE(c.styleAdjuster().effectiveDashLength(), length);
    }

    // MARK: Wheel and keys

    void opacitySteps_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("steps");
        QTest::addColumn<double>("result");
        QTest::newRow("at the top") << 1.0 << 1.0 << 1.0;
        QTest::newRow("down") << 0.5 << -1.0 << 0.47;
        QTest::newRow("shift") << 0.5 << 10.0 << 0.8;
    }
    void opacitySteps() {
        QFETCH(double, start);
        QFETCH(double, steps);
        QFETCH(double, result);
        EditorFixture f;
        auto rect = editorRect();
        rect.style.opacity = start;
        auto& c = f.make({rect});
        QCOMPARE(c.wheelSteps().adjustOpacity(rect.id, steps), std::optional(result));
        QCOMPARE(c.elementOpacity(), result);
        QCOMPARE(c.wheelSteps().adjustOpacity(QUuid::createUuid(), 1), std::nullopt);
        f.clock->advance(1);
        // One undo step, though nothing was selected (a hovered element's opacity).
        QCOMPARE(c.canUndo(), result != start);
        if (result != start) {
            c.performUndo();
            QCOMPARE(c.document().elements.first().style.opacity, start);
            QVERIFY(!c.canUndo());
        }
    }

    void primaryProperty_data() {
        QTest::addColumn<AnnotationElement>("target");
        QTest::addColumn<double>("steps");
        QTest::addColumn<double>("value");
        auto text = editorElement(AnnotationKind::text(QStringLiteral("t")), Geometry::point({10, 10}));
        text.style.fontSize = 199;
        QTest::newRow("text to the top") << text << 1.0 << 200.0;
        text.style.fontSize = 9;
        QTest::newRow("text to the floor") << text << -1.0 << 8.0;
        QTest::newRow("magnifier without zoom") << editorRect(AnnotationKind::magnifier()) << 1.0 << 5.0;
        TranslatedBlock block;
        auto translated = editorRect(AnnotationKind::translatedText(block));
        translated.style.fontSize = 20;
        QTest::newRow("translated text") << translated << 1.0 << 21.0;
    }
    void primaryProperty() {
        QFETCH(AnnotationElement, target);
        QFETCH(double, steps);
        QFETCH(double, value);
        EditorFixture f;
        auto& c = f.make({target});
        c.setSelectedID(target.id);
        c.wheelSteps().adjustPrimaryProperty(steps);
        const auto e = *c.session().element(target.id);
        if (e.kind.is(AnnotationKind::Case::magnifier)) {
            QCOMPARE(e.style.magnifierZoom, std::optional(value));
            QCOMPARE(c.magnifierZoom(), value);
        } else {
            QCOMPARE(e.style.fontSize, value);
        }
        if (const auto* block = e.kind.blockPayload())
            QVERIFY(block->fontSizeLocked);
    }

    void wheelBurstIsOneStep() {
        EditorFixture f;
        auto line = editorElement(AnnotationKind::line(), Geometry::segment({0, 0}, {50, 0}));
        auto& c = f.make({line});
        c.setSelectedID(line.id);
        for (int i = 0; i < 3; ++i) {
            c.wheelSteps().adjustPrimaryProperty(1);
            f.clock->advance(0.2);
        }
        c.moves().nudgeSelection(0, 10);
        QVERIFY(!c.canUndo());
        f.clock->advance(0.6);
        QVERIFY(c.canUndo());
        QCOMPARE(c.session().element(line.id)->style.lineWidth, line.style.lineWidth + 3);
        c.performUndo();
        QCOMPARE(c.document().elements[0], line);
        QVERIFY(!c.canUndo());
    }

    void toolProperty() {
        EditorFixture f;
        auto& c = f.make();
        c.setTool(Tool::text);
        c.textEditing().setTextFontSize(16);
        c.wheelSteps().adjustToolProperty(1);
        QCOMPARE(c.textFontSize(), 18.0);
        c.setTool(Tool::select);
        const double width = c.lineWidth();
        c.wheelSteps().adjustToolProperty(1);
        QCOMPARE(c.lineWidth(), width);
    }

    void cycleColor() {
        EditorFixture f;
        auto& c = f.make();
        const auto palette = c.availableColors();
        QVERIFY(palette.size() > 3);
        auto near = palette[2];
        near.red = std::min(1.0, near.red + 0.01);
        near.alpha = 0.5;
        c.styleAdjuster().setStrokeColor(near);
        c.cycleColor(false);
        QCOMPARE(c.strokeColor(), palette[3]);
        c.styleAdjuster().setStrokeColor(near);
        c.cycleColor(true);
        QCOMPARE(c.strokeColor(), palette[1]);
        c.styleAdjuster().setStrokeColor(RGBAColor{0.123, 0.456, 0.789, 1});
        c.cycleColor(true);
        QCOMPARE(c.strokeColor(), palette[0]);
    }

    void nudgeKeepsWatermarkCentreInside() {
        EditorFixture f;
        auto watermark = editorRect(AnnotationKind::watermark(QStringLiteral("w")), QRectF(0, 0, 800, 600));
        watermark.style.watermarkOffset = QSizeF(400 - 4, 0);
        auto& c = f.make({watermark});
        c.moves().nudgeSelection(10, 0);
        QVERIFY(!c.canUndo());
        c.setSelectedID(watermark.id);
        c.moves().nudgeSelection(10, 0);
        QCOMPARE(c.session().element(watermark.id)->style.watermarkOffset, QSizeF(400, 0));
        QCOMPARE(c.session().element(watermark.id)->geometry, watermark.geometry);
    }

    // MARK: Inline edits

    void whitespaceTextCommits() {
        EditorFixture f;
        auto text = editorElement(AnnotationKind::text(QStringLiteral("old")), Geometry::point({10, 10}));
        auto& c = f.make({text});
        const auto request = c.textEditing().beginTextEdit(text.id);
        QCOMPARE(request->text, QStringLiteral("old"));
        c.textEditing().finishTextEdit(QStringLiteral("  \n "));
        QVERIFY(c.document().elements.isEmpty());
        QVERIFY(!c.selectedID());
        QVERIFY(c.canUndo());

        c.draftGesture().beginTextDraft({50, 50});
        QVERIFY(c.promoteTextDraftToEdit());
        c.textEditing().finishTextEdit(QStringLiteral("   "));
        QVERIFY(c.document().elements.isEmpty());
        c.performUndo();
        QCOMPARE(c.document().elements, QList<AnnotationElement>{text});
        QVERIFY(!c.canUndo());

        c.textEditing().beginTextEdit(text.id);
        c.textEditing().finishTextEdit(QStringLiteral(" new \n"));
        QCOMPARE(*c.document().elements[0].kind.textPayload(), QStringLiteral("new"));
    }

    void badgeEdits() {
        EditorFixture f;
        auto badge = editorElement(AnnotationKind::stepBadge(QStringLiteral("3")), Geometry::point({40, 40}));
        badge.style.fontSize = 8;
        auto& c = f.make({badge});
        const auto request = c.textEditing().beginBadgeEdit(badge.id);
        QCOMPARE(request->radius, 12.0);
        c.textEditing().finishBadgeEdit(QStringLiteral(" \t"));
        QCOMPARE(*c.session().element(badge.id)->kind.textPayload(), QStringLiteral("3"));
        QCOMPARE(c.selectedID(), std::optional(badge.id));
        QVERIFY(!c.canUndo());
        QVERIFY(!c.textEditing().beginBadgeEdit(QUuid::createUuid()));
    }

    void watermarkEdits() {
        EditorFixture f;
        auto& c = f.make();
        const auto request = c.textEditing().beginWatermarkEdit(QPointF(500, 100));
        QCOMPARE(request.text, QString());
        const auto created = c.session().existingWatermark();
        QVERIFY(created);
        QCOMPARE(created->style.watermarkOffset, QSizeF(100, -200));
        c.textEditing().updateWatermarkText(QStringLiteral("draft"));
        c.textEditing().cancelWatermarkEdit();
        QVERIFY(!c.session().existingWatermark());
        QVERIFY(!c.selectedID());
        QVERIFY(!c.canUndo());

        c.textEditing().beginWatermarkEdit(std::nullopt);
        c.textEditing().finishWatermarkEdit(QStringLiteral(" Secret "));
        QCOMPARE(*c.session().existingWatermark()->kind.textPayload(), QStringLiteral("Secret"));
        QVERIFY(c.canUndo());
        const auto again = c.textEditing().beginWatermarkEdit(QPointF(1, 1));
        QCOMPARE(again.text, QStringLiteral("Secret"));
        QCOMPARE(c.session().existingWatermark()->style.watermarkOffset, QSizeF(0, 0));
    }

    void editingFontSizeSteps_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("steps");
        QTest::addColumn<double>("size");
        QTest::newRow("up") << 16.0 << 1.0 << 18.0;
        QTest::newRow("top") << 199.0 << 1.0 << 200.0;
        QTest::newRow("floor") << 11.0 << -1.0 << 10.0;
    }
    void editingFontSizeSteps() {
        QFETCH(double, start);
        QFETCH(double, steps);
        QFETCH(double, size);
        EditorFixture f;
        auto text = editorElement(AnnotationKind::text(QStringLiteral("t")), Geometry::point({10, 10}));
        text.style.fontSize = start;
        auto& c = f.make({text});
        const double toolSize = std::min(200.0, std::max(10.0, c.textFontSize() + 2 * steps));
        QCOMPARE(c.textEditing().adjustEditingFontSize(steps), toolSize);
        QCOMPARE(c.session().element(text.id)->style.fontSize, start);
        c.textEditing().beginTextEdit(text.id);
        QCOMPARE(c.textEditing().adjustEditingFontSize(steps), size);
        QCOMPARE(c.session().element(text.id)->style.fontSize, size);
        QCOMPARE(c.textFontSize(), size);
        c.textEditing().cancelTextEdit();
        QCOMPARE(c.session().element(text.id)->style.fontSize, start);
        QVERIFY(!c.canUndo());
    }
};

QTEST_MAIN(TestEditorAdjust)
#include "tst_editor_adjust.moc"
