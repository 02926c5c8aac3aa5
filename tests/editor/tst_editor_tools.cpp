// Tools, tool defaults and the per-tool style memory of the editor controller.
#include "EditorTestSupport.h"
#include "editor/session/RecentAnnotationColors.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QStyleHints>
#include <QTest>

using Tool = AnnotationTool;

class TestEditorTools : public QObject {
    Q_OBJECT

    static double interval() { return QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0; }

private slots:
    void toolTaps_data() {
        QTest::addColumn<QList<Tool>>("taps");
        QTest::addColumn<double>("gap");
        QTest::addColumn<Tool>("finalTool");
        QTest::addColumn<bool>("reset");
        QTest::newRow("tap on active tool selects select")
            << QList<Tool>{Tool::arrow} << 0.1 << Tool::select << false;
        QTest::newRow("double tap on active tool resets it")
            << QList<Tool>{Tool::arrow, Tool::arrow} << 0.1 << Tool::arrow << true;
        QTest::newRow("double tap on inactive tool")
            << QList<Tool>{Tool::line, Tool::line} << 0.1 << Tool::line << true;
        QTest::newRow("other tool between")
            << QList<Tool>{Tool::line, Tool::rectangle} << 0.1 << Tool::rectangle << false;
        QTest::newRow("second tap too late")
            << QList<Tool>{Tool::line, Tool::line} << -1.0 << Tool::select << false;
    }
    void toolTaps() {
        QFETCH(QList<Tool>, taps);
        QFETCH(double, gap);
        QFETCH(Tool, finalTool);
        QFETCH(bool, reset);
        EditorFixture f;
        auto store = AnnotationStyleStore::defaults();
        store.toolWidths[QStringLiteral("arrow")] = 30;
        store.toolWidths[QStringLiteral("line")] = 30;
        store.toolWidths[QStringLiteral("rectangle")] = 30;
        auto& c = f.make({}, store);
        for (const auto tool : taps) {
            c.handleToolTap(tool);
            f.clock->advance(gap < 0 ? interval() + 0.05 : gap);
        }
        QCOMPARE(c.tool(), finalTool);
        // A reset puts the tool's width back to its default and saves it.
        QCOMPARE(c.lineWidth(), reset ? EditorStyleDefaults::toolWidths().value(finalTool) : 30.0);
    }

    void tapAfterInterruptedDoubleTapResets() {
        EditorFixture f;
        auto& c = f.make();
        c.handleToolTap(Tool::line);
        c.handleToolTap(Tool::rectangle);
        c.setTool(Tool::line);
        c.handleToolTap(Tool::rectangle); // B right after B: a double tap on B
        QCOMPARE(c.tool(), Tool::rectangle);
        QVERIFY(f.storedDefaults().has_value());
    }

    void colourMemoryAcrossTools() {
        EditorFixture f;
        auto badge = editorElement(AnnotationKind::stepBadge(QStringLiteral("1")), Geometry::point({5, 5}));
        badge.style.strokeColor = RGBAColor::Palette::blue;
        auto& c = f.make({badge});
        c.setTool(Tool::rectangle);
        QCOMPARE(c.strokeColor(), RGBAColor::Palette::red);
        c.setTool(Tool::stepBadge); // first visit keeps the colour
        QCOMPARE(c.strokeColor(), RGBAColor::Palette::red);
        c.moves().selectAll(); // the controls take the badge's blue
        QCOMPARE(c.strokeColor(), RGBAColor::Palette::blue);
        c.setTool(Tool::arrow);
        QCOMPARE(c.strokeColor(), RGBAColor::Palette::red);
        c.setTool(Tool::stepBadge);
        QCOMPARE(c.strokeColor(), RGBAColor::Palette::blue);
        c.setTool(Tool::magnifier);
        QCOMPARE(c.strokeColor(), RGBAColor::Palette::white);
        c.setTool(Tool::line);
        QCOMPARE(c.strokeColor(), RGBAColor::Palette::red);
    }

    void toolSwitchClearsSelectionOnce() {
        EditorFixture f;
        auto rect = editorRect();
        auto& c = f.make({rect});
        c.setTool(Tool::line);
        QCOMPARE(f.changes, 0);
        c.setSelectedID(rect.id);
        c.setTool(Tool::rectangle);
        QCOMPARE(f.changes, 1);
        QCOMPARE(c.selectedID(), std::nullopt);
        c.setTool(Tool::rectangle);
        QCOMPARE(f.changes, 1);
    }

    void highlighterFollowsFreehand() {
        EditorFixture f;
        auto stroke = editorElement(AnnotationKind::highlighter(), Geometry::path({{0, 0}, {10, 10}}));
        stroke.style.lineWidth = 30;
        auto& c = f.make({stroke});
        c.setTool(Tool::select);
        c.setSelectedID(stroke.id);
        QCOMPARE(c.styles().styleStateTool(), Tool::freehand);
        c.styleResets().resetToolToDefault(Tool::highlighter);
        QCOMPARE(c.document().elements[0].style.lineWidth, 30.0);
        c.styleResets().resetToolToDefault(Tool::freehand);
        QCOMPARE(c.document().elements[0].style.lineWidth, 8.0);
    }

    void textResetSizesByKind() {
        EditorFixture f;
        auto text = editorElement(AnnotationKind::text(QStringLiteral("t")), Geometry::point({1, 1}));
        auto badge = editorElement(AnnotationKind::stepBadge(QStringLiteral("1")), Geometry::point({9, 9}));
        text.style.fontSize = badge.style.fontSize = 70;
        auto& c = f.make({text, badge});
        c.setSelectedID(text.id);
        c.setCoSelectedIDs({badge.id});
        c.styleResets().resetToolToDefault(Tool::text);
        QCOMPARE(c.document().elements[0].style.fontSize, 40.0);
        QCOMPARE(c.document().elements[1].style.fontSize, 32.0);
        QVERIFY(c.canUndo());
    }

    void mosaicResetAlsoResetsBlur() {
        EditorFixture f;
        auto blur = editorRect(AnnotationKind::blur());
        blur.style.blurRadius = 40;
        auto& c = f.make({blur});
        c.setSelectedID(blur.id);
        c.styleResets().resetToolToDefault(Tool::mosaic);
        QCOMPARE(c.blurRadius(), 12.0);
        QCOMPARE(c.document().elements[0].style.blurRadius, 12.0);
    }

    void spotlightResetReachesUnselected() {
        EditorFixture f;
        auto a = editorRect(AnnotationKind::spotlight());
        auto b = editorRect(AnnotationKind::spotlight());
        a.style.fillColor = b.style.fillColor = RGBAColor::Palette::black.withAlpha(0.9);
        a.style.shadow = b.style.shadow = true;
        auto& c = f.make({a, b});
        c.setSelectedID(a.id);
        c.styleResets().resetToolToDefault(Tool::spotlight);
        QCOMPARE(c.document().elements[0].style.fillColor->alpha, 0.5);
        QCOMPARE(c.document().elements[1].style.fillColor->alpha, 0.5);
        QVERIFY(!c.document().elements[0].style.shadow);
        QVERIFY(c.document().elements[1].style.shadow); // unselected keeps its shadow
        c.performUndo();
        QCOMPARE(c.document().elements[1].style.fillColor->alpha, 0.9);
        QVERIFY(!c.canUndo());
        const int before = f.changes;
        c.setSelectedID(std::nullopt);
        c.styleResets().resetToolToDefault(Tool::spotlight);
        c.styleResets().resetToolToDefault(Tool::spotlight); // nothing to change: a redraw, no step
        QCOMPARE(f.changes, before + 2);
        QCOMPARE(c.canUndo(), true);
        c.performUndo();
        QVERIFY(!c.canUndo());
    }

    void loadingDropsUnknownKeysAndBadOffsets() {
        EditorFixture f;
        auto store = AnnotationStyleStore::defaults();
        store.toolWidths = {{QStringLiteral("arrow"), 20}, {QStringLiteral("pencil"), 3}};
        store.toolShadowOffset = QMap<QString, QList<double>>{{QStringLiteral("arrow"), {1, 2, 3}},
                                                              {QStringLiteral("line"), {4, 5}}};
        store.textFontSize = 60;
        auto& c = f.make({}, store);
        QCOMPARE(c.lineWidth(), 20.0);
        c.styleResets().resetToolToDefault(Tool::select); // saves without changing anything
        const auto saved = *f.storedDefaults();
        QCOMPARE(saved.value("toolWidths").toObject().keys(), QStringList{"arrow"});
        QCOMPARE(saved.value("toolShadowOffset").toObject().keys(), QStringList{"line"});
        QCOMPARE(saved.value("version").toInt(), 4);
        c.setTool(Tool::stepBadge);
        QCOMPARE(c.textFontSize(), 32.0);
        c.setTool(Tool::watermark);
        QCOMPARE(c.textFontSize(), 60.0);
    }

    void loadingSanitizesStoredNumbers_data() {
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("fontSize");
        QTest::newRow("too large") << 5000.0 << 200.0;
        QTest::newRow("too small") << 1.0 << 10.0;
        QTest::newRow("not a number") << qQNaN() << 40.0;
        QTest::newRow("infinite") << qInf() << 40.0;
    }
    void loadingSanitizesStoredNumbers() {
        QFETCH(double, stored);
        QFETCH(double, fontSize);
        EditorFixture f;
        auto store = AnnotationStyleStore::defaults();
        store.textFontSize = stored;
        store.toolWidths[QStringLiteral("arrow")] = stored;
        store.magnifierZoom = stored;
        auto& c = f.make({}, store);
        QCOMPARE(c.textFontSize(), fontSize);
        QVERIFY(c.lineWidth() >= 1 && c.lineWidth() <= 50);
        QVERIFY(c.magnifierZoom() >= 1 && c.magnifierZoom() <= 8);
    }

    void storedValuesSurviveARestart() {
        EditorFixture f;
        {
            auto& c = f.make();
            c.setTool(Tool::stepBadge);
            c.styleAdjuster().setElementOpacity(0.3);
            c.styleAdjuster().setSpotlightVeilOpacity(0.7);
        }
        auto& c = f.make(); // reads what the first one saved
        QCOMPARE(c.spotlightVeilOpacity(), 0.7);
        QCOMPARE(c.textFontSize(), 32.0); // saved while the badge was active
        c.setTool(Tool::stepBadge);
        QCOMPARE(c.elementOpacity(), 0.3);
    }

    void notPersistingNeverWrites() {
        EditorFixture f;
        auto& c = f.make({}, std::nullopt, false);
        c.styleAdjuster().setElementOpacity(0.3);
        c.styleResets().resetToolToDefault(Tool::arrow);
        QVERIFY(!f.storedDefaults());
    }

    void resetKeepsFillOpacityAndColour() {
        EditorFixture f;
        auto store = AnnotationStyleStore::defaults();
        store.toolFillOpacity = QMap<QString, double>{{QStringLiteral("rectangle"), 0.4}};
        store.toolFill = QMap<QString, bool>{{QStringLiteral("rectangle"), true}};
        auto& c = f.make({}, store);
        c.setTool(Tool::rectangle);
        QVERIFY(c.fillEnabled());
        c.styleResets().resetToolToDefault(Tool::rectangle);
        QVERIFY(!c.fillEnabled());
        const auto saved = *f.storedDefaults();
        QCOMPARE(saved.value("toolFillOpacity").toObject().value("rectangle").toDouble(), 0.4);
        QVERIFY(saved.value("toolFill").toObject().isEmpty());
    }

    void availableColorsFollowTheRecentColours() {
        EditorFixture f;
        auto& c = f.make();
        auto& recent = RecentAnnotationColors::shared();
        // A colour near the palette's red is not offered twice; a distinct one follows the palette.
        const RGBAColor nearRed{1.0, 0.24, 0.2, 1.0};
        const RGBAColor violet{0.5, 0.2, 0.8, 1.0};
        recent.noteUse(nearRed);
        f.clock->advance(RecentAnnotationColors::commitDelaySeconds);
        recent.noteUse(violet);
        f.clock->advance(RecentAnnotationColors::commitDelaySeconds);
        QCOMPARE(recent.colors().mid(0, 2), (QList<RGBAColor>{violet, nearRed}));
        const auto colors = c.availableColors();
        QCOMPARE(colors.mid(0, 6), EditorStyleDefaults::colorPalette());
        QVERIFY(colors.contains(violet));
        QVERIFY(!colors.contains(nearRed));
    }
};

QTEST_MAIN(TestEditorTools)
#include "tst_editor_tools.moc"
