// Selection commands and the axis lock of constrained moves.
#include "EditorTestSupport.h"

#include <QTest>

class TestEditorSelection : public QObject {
    Q_OBJECT

private slots:
    void clearSelectionRedrawsOnlyWhenSomethingWasSelected() {
        EditorFixture f;
        auto e = editorRect();
        auto& c = f.make({e});
        c.session().clearSelection();
        QCOMPARE(f.changes, 0);
        c.setCoSelectedIDs({e.id});
        c.session().clearSelection();
        QCOMPARE(f.changes, 1);
        QVERIFY(c.session().allSelectedIDs().isEmpty());
    }

    void selectAllIncludesWatermarkAndSyncsTopmost() {
        EditorFixture f;
        auto watermark = editorRect(AnnotationKind::watermark(QStringLiteral("w")), QRectF(0, 0, 800, 600));
        auto line = editorElement(AnnotationKind::line(), Geometry::segment({0, 0}, {5, 5}));
        line.style.lineWidth = 17;
        auto& c = f.make({watermark, line});
        c.moves().selectAll();
        QCOMPARE(c.selectedID(), std::optional(line.id));
        QCOMPARE(c.coSelectedIDs(), QSet<QUuid>{watermark.id});
        QCOMPARE(c.lineWidth(), 17.0);
        QCOMPARE(f.changes, 1);
        auto& empty = f.make();
        empty.moves().selectAll();
        QCOMPARE(f.changes, 0);
    }

    void axisLockSequence_data() {
        QTest::addColumn<QList<QSizeF>>("offsets");
        QTest::addColumn<QList<bool>>("constrained");
        QTest::addColumn<QList<QSizeF>>("results");
        QTest::newRow("small, vertical, stays, released")
            << QList<QSizeF>{{0.4, 0.3}, {3, -5}, {10, 1}, {10, 1}} << QList<bool>{true, true, true, false}
            << QList<QSizeF>{{0.4, 0.3}, {0, -5}, {0, 1}, {10, 1}};
        QTest::newRow("equal magnitudes lock horizontally")
            << QList<QSizeF>{{2, -2}, {4, 9}} << QList<bool>{true, true} << QList<QSizeF>{{2, 0}, {4, 0}};
        QTest::newRow("shift again locks afresh")
            << QList<QSizeF>{{9, 1}, {1, 9}, {1, 9}} << QList<bool>{true, false, true}
            << QList<QSizeF>{{9, 0}, {1, 9}, {0, 9}};
    }
    void axisLockSequence() {
        QFETCH(QList<QSizeF>, offsets);
        QFETCH(QList<bool>, constrained);
        QFETCH(QList<QSizeF>, results);
        EditorFixture f;
        auto& c = f.make();
        for (int i = 0; i < offsets.size(); ++i)
            QCOMPARE(c.moves().lockedMoveOffset(offsets[i], constrained[i]), results[i]);
    }

    void moveNeedsSelection() {
        EditorFixture f;
        auto e = editorRect();
        auto& c = f.make({e});
        QVERIFY(!c.moves().beginSelectionMove({1, 1}));
        c.setSelectedID(e.id);
        QVERIFY(c.moves().beginSelectionMove({1, 1}));
        QCOMPARE(f.changes, 0);
    }
};

QTEST_MAIN(TestEditorSelection)
#include "tst_editor_selection.moc"
