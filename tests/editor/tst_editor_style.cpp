// Style controls: visibility, the style of new elements and the style commands.
#include "EditorTestSupport.h"

#include <QSignalSpy>
#include <QTest>

using Tool = AnnotationTool;
using Kind = AnnotationKind::Case;

class TestEditorStyle : public QObject {
    Q_OBJECT

    // Which predicates hold, as a string of letters, so a table row reads at a glance:
    // o opacity, c censor, b blur, t text, e effect, f fill, l outline, w watermark,
    // v veil, k colour, d width.
    static QString visible(const AnnotationEditorController& c) {
        QString s;
        s += c.styleVisibility().showsOpacityControl() ? "o" : "";
        s += c.styleVisibility().isCensorActive() ? "c" : "";
        s += c.styleVisibility().isBlurActive() ? "b" : "";
        s += c.styleVisibility().showsTextControls() ? "t" : "";
        s += c.styleVisibility().showsEffectStyleControls() ? "e" : "";
        s += c.styleVisibility().showsFillControl() ? "f" : "";
        s += c.styleVisibility().showsOutlineControl() ? "l" : "";
        s += c.styleVisibility().showsWatermarkControls() ? "w" : "";
        s += c.styleVisibility().showsSpotlightVeilControl() ? "v" : "";
        s += c.styleVisibility().showsColorControl() ? "k" : "";
        s += c.styleVisibility().showsWidthControl() ? "d" : "";
        return s;
    }

private slots:
    void visibility_data() {
        QTest::addColumn<Tool>("tool");
        QTest::addColumn<int>("selectedKind"); // -1: nothing selected
        QTest::addColumn<QString>("expected");
        QTest::newRow("arrow tool") << Tool::arrow << -1 << "olkd";
        QTest::newRow("rectangle tool, ellipse selected") << Tool::rectangle << int(Kind::ellipse) << "ofkd";
        QTest::newRow("text tool") << Tool::text << -1 << "otk";
        QTest::newRow("blur tool") << Tool::blur << -1 << "cbek";
        QTest::newRow("spotlight tool") << Tool::spotlight << -1 << "evk";
        QTest::newRow("watermark tool") << Tool::watermark << -1 << "w";
        QTest::newRow("crop tool") << Tool::crop << -1 << "";
        QTest::newRow("select, nothing") << Tool::select << -1 << "";
        QTest::newRow("select, highlighter") << Tool::select << int(Kind::highlighter) << "okd";
        QTest::newRow("select, mosaic") << Tool::select << int(Kind::mosaic) << "cek";
        QTest::newRow("select, translated") << Tool::select << int(Kind::translatedText) << "k";
        QTest::newRow("select, image") << Tool::select << int(Kind::image) << "";
        QTest::newRow("select, line") << Tool::select << int(Kind::line) << "olkd";
    }
    void visibility() {
        QFETCH(Tool, tool);
        QFETCH(int, selectedKind);
        QFETCH(QString, expected);
        EditorFixture f;
        auto kind = selectedKind == int(Kind::image) ? AnnotationKind::image(AnnotationImage{})
                    : selectedKind == int(Kind::translatedText)
                        ? AnnotationKind::translatedText(TranslatedBlock{})
                    : selectedKind >= 0 ? AnnotationKind::plain(Kind(selectedKind))
                                        : AnnotationKind::rectangle();
        auto e = editorRect(kind);
        auto& c = f.make({e});
        c.setTool(tool);
        if (selectedKind >= 0)
            c.setSelectedID(e.id);
        QCOMPARE(visible(c), expected);
    }

    void onlyCoSelectedShowsNothing() {
        EditorFixture f;
        auto e = editorRect(AnnotationKind::mosaic());
        auto& c = f.make({e});
        c.setTool(Tool::select);
        c.setCoSelectedIDs({e.id});
        QCOMPARE(visible(c), QString());
        QCOMPARE(c.styleVisibility().intensityKind(), std::nullopt);
        QCOMPARE(c.styleVisibility().fillGlyph(), QStringLiteral("square.fill"));
    }

    void fillGlyphFollowsTool() {
        EditorFixture f;
        auto e = editorRect(AnnotationKind::ellipse());
        auto& c = f.make({e});
        c.setTool(Tool::rectangle);
        c.setSelectedID(e.id);
        QCOMPARE(c.styleVisibility().fillGlyph(), QStringLiteral("square.fill"));
        c.setTool(Tool::select);
        c.setSelectedID(e.id);
        QCOMPARE(c.styleVisibility().fillGlyph(), QStringLiteral("circle.fill"));
    }

    void leaderDashToggleIgnoresTool() {
        EditorFixture f;
        auto text = editorElement(AnnotationKind::text(QStringLiteral("t")), Geometry::point({3, 3}));
        text.style.leaderTip = QPointF(50, 50);
        auto& c = f.make({text});
        c.setSelectedID(text.id);
        QVERIFY(c.styleVisibility().showsLeaderDashToggle());
        QCOMPARE(c.tool(), Tool::arrow);
    }

    void currentStyleByTool() {
        EditorFixture f;
        auto store = AnnotationStyleStore::defaults();
        store.toolFill = QMap<QString, bool>{{QStringLiteral("rectangle"), true}};
        store.toolFillOpacity = QMap<QString, double>{{QStringLiteral("rectangle"), 0.3}};
        auto& c = f.make({}, store);
        c.setTool(Tool::magnifier);
        auto style = c.styles().currentStyle();
        QCOMPARE(style.strokeColor, RGBAColor::Palette::white);
        QCOMPARE(style.cornerRadius, 100000.0);
        QCOMPARE(style.magnifierZoom, std::optional(4.0));
        c.setTool(Tool::spotlight);
        c.styleAdjuster().setSpotlightVeilOpacity(0.6);
        style = c.styles().currentStyle();
        QCOMPARE(style.fillColor, std::optional(RGBAColor::Palette::black.withAlpha(0.6)));
        QCOMPARE(style.opacity, 1.0);
        c.setTool(Tool::rectangle);
        style = c.styles().currentStyle();
        QCOMPARE(style.fillColor, std::optional(c.strokeColor().withAlpha(0.3)));
        QCOMPARE(style.lineWidth, 8.0);
        c.setTool(Tool::mosaic);
        QCOMPARE(c.styles().currentStyle().cornerRadius, 0.0);
        QCOMPARE(c.styles().currentStyle().fontSize, 40.0);
    }

    void toggleOpacity_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("result");
        QTest::newRow("full") << 1.0 << 0.5;
        QTest::newRow("almost full") << 0.995 << 0.5;
        QTest::newRow("exactly 0.99") << 0.99 << 1.0;
        QTest::newRow("half") << 0.5 << 1.0;
    }
    void toggleOpacity() {
        QFETCH(double, start);
        QFETCH(double, result);
        EditorFixture f;
        auto& c = f.make();
        c.styleAdjuster().setElementOpacity(start);
        c.styleAdjuster().toggleElementOpacity();
        QCOMPARE(c.elementOpacity(), result);
    }

    void adjustOpacityClamps_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("steps");
        QTest::addColumn<double>("result");
        QTest::newRow("up to full") << 0.9 << 3.0 << 1.0;
        QTest::newRow("down to zero") << 0.02 << -1.0 << 0.0;
    }
    void adjustOpacityClamps() {
        QFETCH(double, start);
        QFETCH(double, steps);
        QFETCH(double, result);
        EditorFixture f;
        auto& c = f.make();
        c.styleAdjuster().setElementOpacity(start);
        c.styleAdjuster().adjustElementOpacity(steps);
        QCOMPARE(c.elementOpacity(), result);
    }

    void effectIntensity_data() {
        QTest::addColumn<Tool>("tool");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("mosaic");
        QTest::addColumn<double>("zoom");
        QTest::newRow("mosaic rounds") << Tool::mosaic << 12.5 << 13.0 << 4.0;
        QTest::newRow("magnifier one decimal") << Tool::magnifier << 2.25 << 16.0 << 2.3;
        QTest::newRow("spotlight ignored") << Tool::spotlight << 30.0 << 16.0 << 4.0;
    }
    void effectIntensity() {
        QFETCH(Tool, tool);
        QFETCH(double, value);
        QFETCH(double, mosaic);
        QFETCH(double, zoom);
        EditorFixture f;
        auto& c = f.make();
        c.setTool(tool);
        f.changes = 0;
        c.styleAdjuster().setEffectIntensity(value);
        QCOMPARE(c.mosaicBlockSize(), mosaic);
        QCOMPARE(c.magnifierZoom(), zoom);
        QCOMPARE(f.changes, tool == Tool::spotlight ? 0 : 1);
    }

    void censorBlurConvertsSelection() {
        EditorFixture f;
        auto m1 = editorRect(AnnotationKind::mosaic());
        auto m2 = editorRect(AnnotationKind::mosaic(), QRectF(200, 200, 40, 40));
        m2.style.blurRadius = 33;
        auto arrow = editorElement(AnnotationKind::arrow(), Geometry::segment({0, 0}, {9, 9}));
        auto& c = f.make({m1, m2, arrow});
        c.setSelectedID(arrow.id);
        c.setCoSelectedIDs({m1.id, m2.id});
        c.setCensorBlur(true);
        QVERIFY(c.document().elements[0].kind.is(Kind::blur));
        QVERIFY(c.document().elements[1].kind.is(Kind::blur));
        QCOMPARE(c.document().elements[1].style.blurRadius, 33.0);
        QCOMPARE(c.document().elements[2], arrow);
        QCOMPARE(c.tool(), Tool::blur);
        QCOMPARE(c.session().allSelectedIDs().size(), 3);
        c.performUndo();
        QVERIFY(c.document().elements[0].kind.is(Kind::mosaic));
        QVERIFY(c.document().elements[1].kind.is(Kind::mosaic));
        QVERIFY(!c.canUndo());
    }

    // The brush ring shows the tool's width and colour, so their setters report a change
    // even when no element takes it; once, whether or not something is selected.
    void widthAndColourReportOnce_data() {
        QTest::addColumn<QString>("setter");
        QTest::addColumn<bool>("selected");
        for (const char* setter : {"width", "colour", "live colour"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, nothing selected").arg(setter)))
                << QString::fromLatin1(setter) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, a box selected").arg(setter)))
                << QString::fromLatin1(setter) << true;
        }
    }
    void widthAndColourReportOnce() {
        QFETCH(QString, setter);
        QFETCH(bool, selected);
        EditorFixture f;
        const auto box = editorRect();
        auto& c = f.make({box});
        c.setTool(Tool::freehand);
        if (selected)
            c.setSelectedID(box.id);
        f.changes = 0;
        QSignalSpy changed(&c, &AnnotationEditorController::changed);
        if (setter == "width")
            c.styleAdjuster().setLineWidth(17);
        else if (setter == "colour")
            c.styleAdjuster().setStrokeColor(RGBAColor::Palette::blue);
        else
            c.styleAdjuster().setStrokeColorLive(RGBAColor::Palette::blue);
        QCOMPARE(f.changes, 1);
        QCOMPARE(changed.size(), 1);
        if (setter == "width")
            QCOMPARE(c.lineWidth(), 17.0);
        else
            QCOMPARE(c.strokeColor(), RGBAColor::Palette::blue);
        // The box changes only when it is selected.
        const auto& style = c.document().elements.first().style;
        const bool boxChanged =
            setter == "width" ? style.lineWidth == 17 : style.strokeColor == RGBAColor::Palette::blue;
        QCOMPARE(boxChanged, selected);
    }

    void veilReachesUnselectedSpotlights() {
        EditorFixture f;
        auto s = editorRect(AnnotationKind::spotlight());
        auto& c = f.make({s});
        c.styleAdjuster().setSpotlightVeilOpacity(0.8);
        QCOMPARE(c.document().elements[0].style.fillColor,
                 std::optional(RGBAColor::Palette::black.withAlpha(0.8)));
        QCOMPARE(f.changes, 1);
        c.styleAdjuster().setSpotlightVeilOpacity(0.8);
        QCOMPARE(f.changes, 1);
        QVERIFY(!c.canUndo());
    }
};

QTEST_MAIN(TestEditorStyle)
#include "tst_editor_style.moc"
