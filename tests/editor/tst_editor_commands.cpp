// Element commands: delete, duplicate, the element clipboard, layers, image insert, re-base.
#include "EditorTestSupport.h"
#include "annotation/render/MosaicEngine.h"
#include "editor/session/AnnotationElementClipboard.h"
#include "platform/Platform.h"
#include "platform/fake/FakeClipboard.h"
#include "support/ScopedBackend.h"

#include <QTest>

using Kind = AnnotationKind::Case;

namespace {
QList<QUuid> ids(const AnnotationEditorController& c) {
    QList<QUuid> list;
    for (const auto& e : c.document().elements)
        list.append(e.id);
    return list;
}
int watermarkCount(const AnnotationEditorController& c) {
    return int(std::count_if(c.document().elements.begin(), c.document().elements.end(),
                             [](const AnnotationElement& e) { return e.kind.is(Kind::watermark); }));
}
AnnotationImage picture(double width, double height) {
    AnnotationImage image;
    image.pixelWidth = width;
    image.pixelHeight = height;
    return image;
}
} // namespace

class TestEditorCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<ScopedEditorClipboards> clipboard;

private slots:
    void init() { clipboard = std::make_unique<ScopedEditorClipboards>(); }
    void cleanup() { clipboard.reset(); }

    void deleteIsOneStep() {
        EditorFixture f;
        auto a = editorRect(), b = editorRect(), c0 = editorRect(), d = editorRect();
        auto& c = f.make({a, b, c0, d});
        c.setSelectedID(c0.id);
        c.setCoSelectedIDs({a.id, b.id});
        c.elementCommands().deleteSelected();
        QCOMPARE(ids(c), QList<QUuid>{d.id});
        QVERIFY(c.session().allSelectedIDs().isEmpty());
        c.performUndo();
        QCOMPARE(ids(c), (QList<QUuid>{a.id, b.id, c0.id, d.id}));
        QVERIFY(!c.canUndo());
        c.elementCommands().deleteSelected();
        QVERIFY(!c.canUndo());
    }

    void duplicateKeepsCoSelection() {
        EditorFixture f;
        auto a = editorRect(), b = editorRect(), p = editorRect();
        p.style.leaderTip = QPointF(1, 2);
        auto& c = f.make({a, b, p});
        c.setSelectedID(p.id);
        c.setCoSelectedIDs({a.id, b.id});
        c.elementCommands().duplicateSelected();
        QCOMPARE(c.document().elements.size(), 4);
        const auto copy = c.document().elements.last();
        QVERIFY(copy.id != p.id);
        QCOMPARE(c.selectedID(), std::optional(copy.id));
        QCOMPARE(c.coSelectedIDs(), (QSet<QUuid>{a.id, b.id}));
        QCOMPARE(*copy.geometry.asRect(), p.geometry.asRect()->translated(16, 16));
        QCOMPARE(copy.style.leaderTip, std::optional(QPointF(17, 18)));
        QVERIFY(c.canUndo());
    }

    void pastesStepFurtherEachTime() {
        EditorFixture f;
        auto arrow = editorElement(AnnotationKind::arrow(), Geometry::segment({10, 10}, {50, 10}));
        arrow.style.midPoints = QList<QPointF>{{30, 20}};
        auto& c = f.make({arrow});
        QVERIFY(!c.elementCommands().copySelected(Platform::generalClipboard()));
        QVERIFY(AnnotationElementClipboard::shared().elements.isEmpty());
        c.setSelectedID(arrow.id);
        QVERIFY(c.elementCommands().copySelected(Platform::generalClipboard()));
        QCOMPARE(ids(c).size(), 1);
        for (int n = 1; n <= 3; ++n) {
            QVERIFY(!c.elementCommands().pasteElements().isEmpty());
            const auto pasted = c.document().elements.last();
            const double d = 16.0 * n;
            QCOMPARE(pasted.geometry, Geometry::segment({10 + d, 10 + d}, {50 + d, 10 + d}));
            QCOMPARE(pasted.style.midPoints, std::optional(QList<QPointF>{{30 + d, 20 + d}}));
            QCOMPARE(c.selectedID(), std::optional(pasted.id));
        }
        for (int n = 0; n < 3; ++n)
            c.performUndo();
        QCOMPARE(ids(c), QList<QUuid>{arrow.id});
        QVERIFY(!c.canUndo());
        AnnotationElementClipboard::shared() = {};
        QVERIFY(c.elementCommands().pasteElements().isEmpty());
    }

    void cutThenPasteRestoresEveryCutElement() {
        EditorFixture f;
        auto a = editorRect(AnnotationKind::rectangle(), QRectF(0, 0, 10, 10));
        auto b = editorRect(AnnotationKind::ellipse(), QRectF(20, 0, 10, 10));
        auto keep = editorRect(AnnotationKind::rectangle(), QRectF(40, 0, 10, 10));
        auto m = editorRect(AnnotationKind::mosaic(), QRectF(60, 0, 10, 10));
        auto& c = f.make({m, a, keep, b});
        c.setSelectedID(a.id);
        c.setCoSelectedIDs({b.id, m.id});
        QVERIFY(c.elementCommands().cutSelected(Platform::generalClipboard()));
        QCOMPARE(ids(c), QList<QUuid>{keep.id});
        QVERIFY(!c.elementCommands().pasteElements().isEmpty());
        QList<Kind> kinds;
        for (const auto& e : c.document().elements)
            kinds.append(e.kind.kind());
        QCOMPARE(kinds, (QList<Kind>{Kind::mosaic, Kind::rectangle, Kind::rectangle, Kind::ellipse}));
        QCOMPARE(*c.document().elements[2].geometry.asRect(), QRectF(16, 16, 10, 10));
        c.setSelectedID(std::nullopt);
        c.setCoSelectedIDs({keep.id});
        QVERIFY(!c.elementCommands().cutSelected(Platform::generalClipboard()));
    }

    // A watermark covers the whole image and a document holds at most one: pasted, it
    // comes back where it was, in place of any other, however often it is pasted.
    void watermarkPastesBackInPlace_data() {
        QTest::addColumn<bool>("cut");
        QTest::addColumn<int>("pastes");
        QTest::newRow("cut, pasted once") << true << 1;
        QTest::newRow("cut, pasted twice") << true << 2;
        QTest::newRow("copied, pasted over itself") << false << 1;
        QTest::newRow("copied, pasted three times") << false << 3;
    }
    void watermarkPastesBackInPlace() {
        QFETCH(bool, cut);
        QFETCH(int, pastes);
        EditorFixture f;
        auto mark = editorRect(AnnotationKind::watermark(QStringLiteral("Draft")), QRectF(0, 0, 800, 600));
        mark.style.watermarkOffset = QSizeF(40, -20);
        const auto box = editorRect();
        auto& c = f.make({mark, box});
        c.setSelectedID(mark.id);
        if (cut) {
            QVERIFY(c.elementCommands().cutSelected(Platform::generalClipboard()));
            QVERIFY(!c.session().existingWatermark());
        } else {
            QVERIFY(c.elementCommands().copySelected(Platform::generalClipboard()));
        }
        for (int n = 0; n < pastes; ++n)
            QVERIFY(!c.elementCommands().pasteElements().isEmpty());

        QCOMPARE(watermarkCount(c), 1);
        const auto pasted = *c.session().existingWatermark();
        QCOMPARE(pasted.geometry, mark.geometry);
        QCOMPARE(pasted.style, mark.style);
        QCOMPARE(*pasted.kind.textPayload(), QStringLiteral("Draft"));
        QCOMPARE(c.selectedID(), std::optional(pasted.id));
        QCOMPARE(*c.session().element(box.id), box);
        // Each paste is one undo step; undone, they leave what the cut or copy left.
        for (int n = 0; n < pastes; ++n)
            c.performUndo();
        QCOMPARE(watermarkCount(c), cut ? 0 : 1);
        if (!cut)
            QCOMPARE(c.session().existingWatermark()->id, mark.id);
    }

    void watermarkPastedIntoAnotherDocumentFillsIt() {
        EditorFixture f;
        auto mark = editorRect(AnnotationKind::watermark(QStringLiteral("Draft")), QRectF(0, 0, 800, 600));
        mark.style.watermarkOffset = QSizeF(10, 10);
        auto& c = f.make({mark});
        c.setSelectedID(mark.id);
        QVERIFY(c.elementCommands().copySelected(Platform::generalClipboard()));
        const auto theirs =
            editorRect(AnnotationKind::watermark(QStringLiteral("Theirs")), QRectF(0, 0, 400, 300));
        AnnotationEditorController other(blankDocument({theirs}, QSize(400, 300)), f.services());
        QVERIFY(!other.elementCommands().pasteElements().isEmpty());
        QCOMPARE(watermarkCount(other), 1);
        QCOMPARE(*other.session().existingWatermark()->kind.textPayload(), QStringLiteral("Draft"));
        QCOMPARE(*other.session().existingWatermark()->geometry.asRect(), QRectF(0, 0, 400, 300));
        QCOMPARE(other.session().existingWatermark()->style.watermarkOffset, QSizeF(10, 10));
    }

    void duplicateMakesNoSecondWatermark() {
        EditorFixture f;
        const auto mark =
            editorRect(AnnotationKind::watermark(QStringLiteral("Draft")), QRectF(0, 0, 800, 600));
        auto& c = f.make({mark});
        c.setSelectedID(mark.id);
        c.elementCommands().duplicateSelected();
        QCOMPARE(c.document().elements, QList<AnnotationElement>{mark});
        QVERIFY(!c.canUndo());
    }

    void layerMoves_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("toEdge");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QList<int>>("order");
        // Elements: mosaic 0, blur 1, arrow 2, text 3.
        QTest::newRow("arrow forward") << 2 << false << true << QList<int>{0, 1, 3, 2};
        QTest::newRow("arrow backward stays in band") << 2 << false << false << QList<int>{0, 1, 2, 3};
        QTest::newRow("arrow to back already") << 2 << true << false << QList<int>{0, 1, 2, 3};
        QTest::newRow("arrow to front") << 2 << true << true << QList<int>{0, 1, 3, 2};
        QTest::newRow("blur forward stays in band") << 1 << false << true << QList<int>{0, 1, 2, 3};
        QTest::newRow("blur to back") << 1 << true << false << QList<int>{1, 0, 2, 3};
    }
    void layerMoves() {
        QFETCH(int, selected);
        QFETCH(bool, toEdge);
        QFETCH(bool, forward);
        QFETCH(QList<int>, order);
        EditorFixture f;
        const QList<AnnotationElement> elements{
            editorRect(AnnotationKind::mosaic()), editorRect(AnnotationKind::blur()),
            editorElement(AnnotationKind::arrow(), Geometry::segment({0, 0}, {9, 9})),
            editorElement(AnnotationKind::text(QStringLiteral("t")), Geometry::point({5, 5}))};
        auto& c = f.make(elements);
        c.setSelectedID(elements[selected].id);
        c.elementCommands().changeSelectionLayer(forward, toEdge);
        QList<QUuid> expected;
        for (int i : order)
            expected.append(elements[i].id);
        QCOMPARE(ids(c), expected);
        QCOMPARE(c.canUndo(), (order != QList<int>{0, 1, 2, 3}));
        QCOMPARE(c.selectedID(), std::optional(elements[selected].id));
    }

    void insertImageFrames_data() {
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<std::optional<QPointF>>("at");
        QTest::addColumn<QRectF>("frame");
        QTest::newRow("scaled, centred")
            << QSizeF(4000, 1000) << std::optional<QPointF>() << QRectF(250, 338, 500, 125);
        QTest::newRow("not enlarged, pushed in")
            << QSizeF(100, 100) << std::optional<QPointF>(QPointF(10, 10)) << QRectF(0, 0, 100, 100);
        QTest::newRow("zero picture") << QSizeF(0, 50) << std::optional<QPointF>() << QRectF();
    }
    void insertImageFrames() {
        QFETCH(QSizeF, picture);
        QFETCH(std::optional<QPointF>, at);
        QFETCH(QRectF, frame);
        EditorFixture f;
        auto& c = f.make();
        c.elementCommands().adjustRegion(QImage(1000, 800, QImage::Format_ARGB32_Premultiplied),
                                         QSizeF(0, 0));
        const auto id = c.elementCommands().insertImage(::picture(picture.width(), picture.height()), at);
        QCOMPARE(c.selectedID(), std::optional(id));
        QCOMPARE(*c.session().element(id)->geometry.asRect(), frame);
        QCOMPARE(c.session().element(id)->style, AnnotationStyle::defaultStyle());
        QVERIFY(c.canUndo());
    }

    void adjustRegionMovesHistory() {
        EditorFixture f;
        auto rect = editorRect(AnnotationKind::rectangle(), QRectF(100, 100, 50, 50));
        auto watermark = editorRect(AnnotationKind::watermark(QStringLiteral("w")), QRectF(0, 0, 800, 600));
        auto& c = f.make({rect, watermark});
        c.setTool(AnnotationTool::crop);
        c.pointerDown({10, 10}, false, false, false);
        c.pointerDragged({110, 110}, false, false);
        c.pointerUp();
        c.setSelectedID(rect.id);
        c.elementCommands().duplicateSelected();
        const QImage wider(900, 700, QImage::Format_ARGB32_Premultiplied);
        c.elementCommands().adjustRegion(wider, QSizeF(30, -20));
        QCOMPARE(c.document().base.size(), wider.size());
        QCOMPARE(c.document().cropRect, std::optional(QRectF(40, -10, 100, 100)));
        QCOMPARE(*c.session().element(rect.id)->geometry.asRect(), QRectF(130, 80, 50, 50));
        QCOMPARE(*c.session().element(watermark.id)->geometry.asRect(), QRectF(0, 0, 900, 700));
        QCOMPARE(c.session().mosaic().baseImage().size(), wider.size());
        c.performUndo();
        QCOMPARE(c.document().elements.size(), 2);
        QCOMPARE(c.document().cropRect, std::optional(QRectF(40, -10, 100, 100)));
        c.performUndo();
        QCOMPARE(c.document().cropRect, std::nullopt);
        QCOMPARE(*c.session().element(rect.id)->geometry.asRect(), QRectF(130, 80, 50, 50));
        QCOMPARE(*c.session().element(watermark.id)->geometry.asRect(), QRectF(0, 0, 900, 700));
        c.elementCommands().adjustRegion(QImage(300, 200, QImage::Format_ARGB32_Premultiplied), QSizeF(0, 0));
        QCOMPARE(*c.session().element(rect.id)->geometry.asRect(), QRectF(130, 80, 50, 50));
        QCOMPARE(*c.session().element(watermark.id)->geometry.asRect(), QRectF(0, 0, 300, 200));
    }

    void flattenRenders() {
        EditorFixture f;
        auto& c = f.make({editorRect()});
        QCOMPARE(c.elementCommands().flattenImage().size(), QSize(800, 600));
        QVERIFY(c.elementCommands().flattenPNG().startsWith("\x89PNG"));
    }
};

QTEST_MAIN(TestEditorCommands)
#include "tst_editor_commands.moc"
