// Pointer gestures, drafts, layering, step labels and the handle gestures.
#include "EditorTestSupport.h"
#include "annotation/ToolDraft.h"

#include <QTest>
#include <cmath>

using Tool = AnnotationTool;
using Kind = AnnotationKind::Case;

namespace {
void drag(AnnotationEditorController& c, QPointF from, QPointF to, bool additive = false) {
    c.pointerDown(from, false, false, additive);
    c.pointerDragged(to, false, false);
    c.pointerUp();
}

AnnotationElement badge(const QString& label, QPointF at) {
    return editorElement(AnnotationKind::stepBadge(label), Geometry::point(at));
}
} // namespace

class TestEditorGestures : public QObject {
    Q_OBJECT

private slots:
    void clickWithoutDrag_data() {
        QTest::addColumn<Tool>("tool");
        QTest::addColumn<bool>("remains");
        for (auto tool : {Tool::rectangle, Tool::ellipse, Tool::mosaic, Tool::blur, Tool::magnifier,
                          Tool::spotlight, Tool::arrow, Tool::line})
            QTest::newRow(qPrintable(toRawValue(tool))) << tool << false;
        QTest::newRow("freehand") << Tool::freehand << true;
        QTest::newRow("highlighter") << Tool::highlighter << true;
        QTest::newRow("stepBadge") << Tool::stepBadge << true;
    }
    void clickWithoutDrag() {
        QFETCH(Tool, tool);
        QFETCH(bool, remains);
        EditorFixture f;
        auto old = editorRect(AnnotationKind::rectangle(), QRectF(600, 400, 50, 50));
        auto& c = f.make({old});
        c.setTool(tool);
        c.setSelectedID(old.id);
        c.pointerDown({200, 200}, false, false, false);
        c.pointerUp();
        QCOMPARE(c.document().elements.size(), remains ? 2 : 1);
        QCOMPARE(c.canUndo(), remains);
        QCOMPARE(c.selectedID().has_value(), remains);
        if (remains) {
            QCOMPARE(*c.selectedID(), c.document().elements.last().id);
            if (const auto* path = c.document().elements.last().geometry.asPath())
                QCOMPARE(*path, (QList<QPointF>{{200, 200}, {200, 200}}));
        }
    }

    void drawnRectangleIsOneStepAndSelected() {
        EditorFixture f;
        auto& c = f.make();
        c.setTool(Tool::rectangle);
        c.pointerDown({100, 100}, false, false, false);
        QVERIFY(!c.selectedID());
        c.pointerDragged({150, 130}, false, false);
        c.pointerDragged({200, 160}, true, false);
        const int before = f.changes;
        c.pointerUp();
        QCOMPARE(f.changes, before + 1);
        QCOMPARE(c.document().elements.size(), 1);
        QCOMPARE(*c.document().elements[0].geometry.asRect(), QRectF(100, 100, 100, 100));
        QCOMPARE(c.selectedID(), std::optional(c.document().elements[0].id));
        c.performUndo();
        QVERIFY(c.document().elements.isEmpty());
        QVERIFY(!c.canUndo());
    }

    void pressOnElementSwitchesToolAndMoves_data() {
        QTest::addColumn<AnnotationElement>("target");
        QTest::addColumn<Tool>("expected");
        QTest::newRow("rectangle") << editorRect() << Tool::rectangle;
        QTest::newRow("highlighter to freehand")
            << editorElement(AnnotationKind::highlighter(), Geometry::path({{10, 10}, {110, 10}}))
            << Tool::freehand;
    }
    void pressOnElementSwitchesToolAndMoves() {
        QFETCH(AnnotationElement, target);
        QFETCH(Tool, expected);
        EditorFixture f;
        auto& c = f.make({target});
        c.setTool(Tool::arrow);
        c.pointerDown({60, 10}, false, false, false);
        QCOMPARE(c.tool(), expected);
        QCOMPARE(c.selectedID(), std::optional(target.id));
        c.pointerDragged({65, 30}, false, false);
        c.pointerUp();
        QCOMPARE(c.document().elements.size(), 1);
        QCOMPARE(c.document().elements[0].geometry, ToolDraft::translate(target.geometry, QSizeF(5, 20)));
        QVERIFY(c.canUndo());
    }

    void commandPressTogglesAndPansLens() {
        EditorFixture f;
        auto a = editorRect(AnnotationKind::rectangle(), QRectF(10, 10, 100, 50));
        auto b = editorRect(AnnotationKind::ellipse(), QRectF(300, 300, 100, 50));
        auto lens = editorRect(AnnotationKind::magnifier(), QRectF(500, 100, 100, 100));
        auto& c = f.make({lens, a, b});
        c.setSelectedID(a.id);
        c.setCoSelectedIDs({b.id});
        c.pointerDown({10, 30}, false, false, true);
        c.pointerUp();
        QCOMPARE(c.selectedID(), std::optional(b.id));
        QVERIFY(c.coSelectedIDs().isEmpty());
        c.pointerDown({300, 325}, false, false, true);
        c.pointerUp();
        QVERIFY(c.session().allSelectedIDs().isEmpty());
        QVERIFY(!c.canUndo());

        c.setSelectedID(a.id);
        c.pointerDown({500, 150}, false, false, true);
        QCOMPARE(c.selectedID(), std::optional(lens.id));
        QVERIFY(c.coSelectedIDs().isEmpty());
        c.pointerDragged({510, 150}, false, false);
        c.pointerUp();
        const auto panned = c.session().element(lens.id);
        QCOMPARE(panned->geometry, lens.geometry);
        QCOMPARE(panned->style.magnifierOffset, std::optional(QSizeF(-2.5, 0)));
        QVERIFY(c.canUndo());
    }

    void cropUnderMinimumReverts_data() {
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<bool>("kept");
        QTest::newRow("narrow") << QPointF(13, 300) << false;
        QTest::newRow("low") << QPointF(300, 13.9) << false;
        QTest::newRow("large") << QPointF(300, 200) << true;
    }
    void cropUnderMinimumReverts() {
        QFETCH(QPointF, end);
        QFETCH(bool, kept);
        EditorFixture f;
        auto& c = f.make({editorRect()});
        c.setTool(Tool::crop);
        c.pointerDown({20, 20}, false, false, false);
        c.pointerDragged({100, 100}, false, false);
        c.pointerUp();
        QCOMPARE(c.document().cropRect, std::optional(QRectF(20, 20, 80, 80)));
        c.pointerDown({10, 10}, false, false, false);
        c.pointerDragged(end, false, false);
        c.pointerUp();
        const std::optional<QRectF> first = QRectF(20, 20, 80, 80);
        QCOMPARE(c.document().cropRect, kept ? std::optional(QRectF(QPointF(10, 10), end)) : first);
        c.performUndo();
        QCOMPARE(c.document().cropRect, kept ? first : std::nullopt);
    }

    void effectsInsertAboveTopmostEffect() {
        EditorFixture f;
        auto mosaic = editorRect(AnnotationKind::mosaic(), QRectF(0, 0, 40, 40));
        auto arrow = editorElement(AnnotationKind::arrow(), Geometry::segment({0, 100}, {40, 100}));
        auto& c = f.make({mosaic, arrow});
        c.setTool(Tool::blur);
        drag(c, {200, 200}, {300, 300});
        c.setTool(Tool::arrow);
        drag(c, {400, 400}, {500, 500});
        c.setTool(Tool::magnifier);
        drag(c, {600, 200}, {650, 250});
        QList<Kind> kinds;
        for (const auto& e : c.document().elements)
            kinds.append(e.kind.kind());
        QCOMPARE(kinds, (QList<Kind>{Kind::mosaic, Kind::blur, Kind::magnifier, Kind::arrow, Kind::arrow}));
    }

    void nextStepLabel_data() {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("next");
        QTest::newRow("none") << QStringList{} << "1";
        QTest::newRow("counting") << QStringList{"1", "2", "3"} << "4";
        QTest::newRow("highest, not last") << QStringList{"1", "5", "3"} << "6";
        QTest::newRow("letters") << QStringList{"2", "A"} << "B";
        QTest::newRow("number on top") << QStringList{"A", "7"} << "8";
        QTest::newRow("mixed repeats") << QStringList{"a9"} << "a9";
        QTest::newRow("negative ignored") << QStringList{"1", "-4", "3"} << "4";
        QTest::newRow("out of range") << QStringList{"12345678901234567890"} << "1";
        QTest::newRow("largest stays") << QStringList{"9223372036854775807"} << "9223372036854775807";
        QTest::newRow("empty topmost") << QStringList{"4", ""} << "5";
    }
    void nextStepLabel() {
        QFETCH(QStringList, labels);
        QFETCH(QString, next);
        EditorFixture f;
        QList<AnnotationElement> badges;
        for (const auto& label : labels)
            badges.append(badge(label, {10.0 * badges.size(), 10}));
        QCOMPARE(f.make(badges).draftGesture().nextStepLabel(), next);
    }

    void badgeLeaderFollowsDistance() {
        EditorFixture f;
        auto& c = f.make({badge("1", {700, 500})});
        c.setTool(Tool::stepBadge);
        c.pointerDown({200, 200}, false, false, false);
        const auto id = c.selectedID();
        QVERIFY(id);
        QCOMPARE(*c.session().element(*id)->kind.textPayload(), QStringLiteral("2"));
        c.pointerDragged({300, 200}, true, false);
        QCOMPARE(c.session().element(*id)->style.leaderTip, std::optional(QPointF(300, 200)));
        c.pointerDragged({202, 200}, false, false);
        QCOMPARE(c.session().element(*id)->style.leaderTip, std::nullopt);
        c.pointerUp();
        QVERIFY(c.canUndo());
    }

    void textDraftPromotes() {
        EditorFixture f;
        auto& c = f.make();
        c.setTool(Tool::text);
        c.draftGesture().beginTextDraft({100, 100});
        c.pointerDragged({105, 100}, false, false);
        const auto id = c.draftGesture().activeDraftID();
        QVERIFY(id);
        QCOMPARE(c.session().element(*id)->style.leaderTip, std::nullopt);
        const auto request = c.promoteTextDraftToEdit();
        QVERIFY(request);
        QCOMPARE(request->text, QString());
        QCOMPARE(request->anchor, QPointF(100, 100));
        QCOMPARE(request->fontSize, c.textFontSize());
        QCOMPARE(c.textEditing().editingText(), id);
        QVERIFY(!c.draftGesture().activeDraftID());
        QVERIFY(!c.promoteTextDraftToEdit());
    }

    void marqueeTakesRotatedExtentsButNoWatermark() {
        EditorFixture f;
        auto watermark = editorRect(AnnotationKind::watermark(QStringLiteral("w")), QRectF(0, 0, 800, 600));
        auto turned = editorRect(AnnotationKind::rectangle(), QRectF(100, 100, 200, 20));
        turned.style.rotation = 90;
        auto plain = editorRect(AnnotationKind::rectangle(), QRectF(100, 100, 200, 20));
        auto& c = f.make({watermark, turned, plain});
        c.setTool(Tool::select);
        // The marquee reaches only what the turned rectangle covers once rotated.
        c.pointerDown({150, 40}, false, false, true);
        QVERIFY(c.moves().isMarqueeSelecting());
        c.pointerDragged({200, 60}, false, false);
        QCOMPARE(c.moves().marqueeRect(), std::optional(QRectF(150, 40, 50, 20)));
        QCOMPARE(c.session().allSelectedIDs(), QList<QUuid>{turned.id});
        c.pointerUp();
        QVERIFY(!c.moves().isMarqueeSelecting());
        QCOMPARE(c.selectedID(), std::optional(turned.id));
        QVERIFY(!c.canUndo());
    }

    void watermarkDragShiftsTiling() {
        EditorFixture f;
        auto watermark = editorRect(AnnotationKind::watermark(QStringLiteral("w")), QRectF(0, 0, 800, 600));
        auto& c = f.make({watermark});
        c.setSelectedID(watermark.id);
        QVERIFY(c.moves().beginSelectionMove({400, 300}));
        QVERIFY(c.moves().isMovingWatermark());
        c.pointerDragged({450, 1000}, false, false);
        const auto moved = c.session().element(watermark.id);
        QCOMPARE(moved->geometry, watermark.geometry);
        QCOMPARE(moved->style.watermarkOffset, QSizeF(50, 300));
        c.pointerUp();
        QVERIFY(c.canUndo());
    }

    // MARK: Handles

    void updateResizeWithoutBegin() {
        EditorFixture f;
        auto e = editorRect();
        auto& c = f.make({e});
        c.setSelectedID(e.id);
        QCOMPARE(c.handleGesture().updateResize({300, 300}, false, false), std::nullopt);
        QCOMPARE(c.document().elements[0], e);
        QCOMPARE(f.changes, 0);
    }

    void crossingTheOppositeEdgeSwapsHandle() {
        EditorFixture f;
        auto e = editorRect(AnnotationKind::rectangle(), QRectF(100, 100, 100, 50));
        auto& c = f.make({e});
        c.setSelectedID(e.id);
        c.handleGesture().beginResize(Handle::rect(RectHandle::left));
        QCOMPARE(c.handleGesture().updateResize({150, 120}, false, false),
                 std::optional(Handle::rect(RectHandle::left)));
        QCOMPARE(c.handleGesture().updateResize({260, 120}, false, false),
                 std::optional(Handle::rect(RectHandle::right)));
        c.pointerUp();
        QVERIFY(c.canUndo());
    }

    void magnifierCornerKeepsProportionsEdgeDoesNot() {
        EditorFixture f;
        auto lens = editorRect(AnnotationKind::magnifier(), QRectF(100, 100, 100, 100));
        auto& c = f.make({lens});
        c.setSelectedID(lens.id);
        c.handleGesture().beginResize(Handle::rect(RectHandle::bottomRight));
        c.handleGesture().updateResize({260, 210}, false, false);
        auto r = c.session().element(lens.id)->geometry.asRect()->normalized();
        QCOMPARE(r.center(), QPointF(150, 150));
        QCOMPARE(r.width(), r.height());
        QVERIFY(r.width() > 100);
        c.pointerUp();

        c.handleGesture().beginResize(Handle::rect(RectHandle::right));
        c.handleGesture().updateResize({230, 150}, false, false);
        r = c.session().element(lens.id)->geometry.asRect()->normalized();
        const auto before = *c.document().elements[0].geometry.asRect();
        QCOMPARE(r.center(), QPointF(150, 150));
        QCOMPARE(r.width(), 160.0);
        QCOMPARE(r.height(), before.normalized().height());
        c.pointerUp();
    }

    void rotationZeroClears() {
        EditorFixture f;
        auto e = editorRect();
        auto& c = f.make({e});
        c.setSelectedID(e.id);
        c.handleGesture().beginRotation();
        c.handleGesture().updateRotation(30);
        QCOMPARE(c.session().element(e.id)->style.rotation, std::optional(30.0));
        c.handleGesture().updateRotation(0);
        QCOMPARE(c.session().element(e.id)->style, e.style);
        c.pointerUp();
        QVERIFY(!c.canUndo());
    }

    void lensZoomRounding_data() {
        QTest::addColumn<double>("requested");
        QTest::addColumn<double>("zoom");
        QTest::newRow("below one") << 0.5 << 1.0;
        QTest::newRow("not a number") << std::nan("") << 1.0;
        QTest::newRow("above eight") << 12.0 << 8.0;
        QTest::newRow("half rounds up") << 2.25 << 2.3;
        QTest::newRow("one decimal") << 3.14 << 3.1;
    }
    void lensZoomRounding() {
        QFETCH(double, requested);
        QFETCH(double, zoom);
        EditorFixture f;
        auto lens = editorRect(AnnotationKind::magnifier(), QRectF(100, 100, 100, 100));
        auto other = editorRect();
        auto& c = f.make({lens, other});
        c.setSelectedID(lens.id);
        c.setCoSelectedIDs({other.id});
        c.handleGesture().setLensZoom(requested);
        QCOMPARE(c.magnifierZoom(), zoom);
        QCOMPARE(c.session().element(lens.id)->style.magnifierZoom, std::optional(zoom));
        QCOMPARE(c.session().element(other.id)->style, other.style);
        const int changes = f.changes;
        f.defaults->removeObject(AnnotationStyleStore::defaultsKey);
        c.handleGesture().setLensZoom(requested);
        QCOMPARE(f.changes, changes);
        QVERIFY(!f.storedDefaults());
    }

    void lensPanClampsToImage() {
        EditorFixture f;
        auto lens = editorRect(AnnotationKind::magnifier(), QRectF(100, 100, 100, 100));
        lens.style.magnifierZoom = 2;
        auto& c = f.make({lens});
        c.setSelectedID(lens.id);
        c.handleGesture().beginLensPan({150, 150});
        c.pointerDragged({160, 150}, false, false);
        QCOMPARE(c.session().element(lens.id)->style.magnifierOffset, std::optional(QSizeF(-5, 0)));
        c.pointerDragged({160, -5000}, false, false);
        QCOMPARE(c.session().element(lens.id)->style.magnifierOffset, std::optional(QSizeF(-5, 450)));
        c.pointerUp();
        QVERIFY(c.canUndo());
    }

    void curvePointsRecordOnlyRealChanges() {
        EditorFixture f;
        auto arrow = editorElement(AnnotationKind::arrow(), Geometry::segment({100, 100}, {300, 100}));
        auto rect = editorRect();
        auto& c = f.make({arrow, rect});
        c.setSelectedID(rect.id);
        c.handleGesture().insertMidPoint({60, 10});
        c.setSelectedID(arrow.id);
        c.handleGesture().straightenSelectedCurve();
        QVERIFY(!c.canUndo());
        QCOMPARE(f.changes, 0);
        c.handleGesture().insertMidPoint({200, 102});
        QVERIFY(c.canUndo());
        QCOMPARE(c.session().element(arrow.id)->style.midPoints->size(), 1);
        c.handleGesture().removeMidPoint(0);
        QVERIFY(!c.session().element(arrow.id)->style.midPoints ||
                c.session().element(arrow.id)->style.midPoints->isEmpty());
    }

    // A curved swing while drawing an arrow eases in at 60 Hz and snaps on release.
    void draftCurveEasesAndSnapsOnRelease() {
        const QList<QPointF> swing{{150, 60}, {200, 40}, {250, 60}, {300, 100}};
        double target = 0;
        int ticks = 0;
        {
            EditorFixture f;
            auto& c = f.make();
            c.setTool(Tool::arrow);
            c.pointerDown({100, 100}, false, false, false);
            for (const auto& p : swing)
                c.pointerDragged(p, false, false);
            const auto id = *c.draftGesture().activeDraftID();
            QCOMPARE(c.session().element(id)->style.curvature, 0.0);
            double last = 0;
            for (int i = 0; i < 200; ++i) {
                const int before = f.changes;
                f.clock->advance(AnnotationEditorController::draftCurveInterval);
                if (f.changes == before)
                    break;
                ++ticks;
                last = c.session().element(id)->style.curvature;
                if (ticks == 1)
                    target = last / AnnotationEditorController::draftCurveEasing;
            }
            QVERIFY(std::abs(target) >= 0.5);
            QCOMPARE(last, target);
            int expected = 1;
            for (double gap = std::abs(target); gap >= 0.5;
                 gap *= 1 - AnnotationEditorController::draftCurveEasing)
                ++expected;
            QCOMPARE(ticks, expected);
        }
        EditorFixture f;
        auto& c = f.make();
        c.setTool(Tool::arrow);
        c.pointerDown({100, 100}, false, false, false);
        for (const auto& p : swing)
            c.pointerDragged(p, false, false);
        f.clock->advance(AnnotationEditorController::draftCurveInterval * 2);
        c.pointerUp();
        QCOMPARE(c.document().elements[0].style.curvature, target);
        c.performUndo();
        c.performRedo();
        QCOMPARE(c.document().elements[0].style.curvature, target);
        // No tick survives the release.
        const int changes = f.changes;
        f.clock->advance(1);
        QCOMPARE(f.changes, changes);
    }
};

QTEST_MAIN(TestEditorGestures)
#include "tst_editor_gestures.moc"
