// Tools, the elements a drag creates, and the geometric operations of drags.
#include "AnnotationBuilders.h"
#include "annotation/ToolDraft.h"
#include <QJsonDocument>
#include <QTest>

Q_DECLARE_METATYPE(AnnotationTool)

class ToolDraftTest : public QObject {
    Q_OBJECT

private slots:
    void rawValues() {
        QCOMPARE(allCases<AnnotationTool>().size(), 15);
        QCOMPARE(allCases<AnnotationTool>().first(), AnnotationTool::select);
        QCOMPARE(allCases<AnnotationTool>().last(), AnnotationTool::crop);
        QCOMPARE(fromRawValue<AnnotationTool>("stepBadge"), std::optional(AnnotationTool::stepBadge));
        QCOMPARE(fromRawValue<AnnotationTool>("Arrow"), std::nullopt);
        QCOMPARE(fromRawValue<AnnotationTool>("pen"), std::nullopt);
        for (AnnotationTool tool : allCases<AnnotationTool>())
            QCOMPARE(fromRawValue<AnnotationTool>(toRawValue(tool)), std::optional(tool));
        QCOMPARE(toRawValue(AnnotationTool::highlighter), QString("highlighter"));
        QVERIFY(!isDragCreated(AnnotationTool::stepBadge));
        QVERIFY(!isDragCreated(AnnotationTool::crop));
        QVERIFY(isDragCreated(AnnotationTool::magnifier));
        QVERIFY(isDragCreated(AnnotationTool::freehand));
    }

    void dragRect_data() {
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("current");
        QTest::addColumn<bool>("constrained");
        QTest::addColumn<bool>("fromCenter");
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("free") << QPointF(10, 10) << QPointF(4, 30) << false << false << QRectF(4, 10, 6, 20);
        QTest::newRow("square") << QPointF(10, 10) << QPointF(4, 30) << true << false
                                << QRectF(-10, 10, 20, 20);
        QTest::newRow("from centre") << QPointF(10, 10) << QPointF(4, 30) << false << true
                                     << QRectF(4, -10, 12, 40);
        QTest::newRow("square from centre")
            << QPointF(10, 10) << QPointF(4, 30) << true << true << QRectF(-10, -10, 40, 40);
        QTest::newRow("zero component counts as positive")
            << QPointF(0, 0) << QPointF(-5, 0) << true << false << QRectF(-5, 0, 5, 5);
        QTest::newRow("empty") << QPointF(3, 3) << QPointF(3, 3) << false << false << QRectF(3, 3, 0, 0);
        QTest::newRow("empty, constrained")
            << QPointF(3, 3) << QPointF(3, 3) << true << true << QRectF(3, 3, 0, 0);
    }
    void dragRect() {
        QFETCH(QPointF, start);
        QFETCH(QPointF, current);
        QFETCH(bool, constrained);
        QFETCH(bool, fromCenter);
        QFETCH(QRectF, rect);
        const QRectF r = ToolDraft::dragRect(start, current, constrained, fromCenter);
        QCOMPARE(r.topLeft(), rect.topLeft());
        QCOMPARE(r.size(), rect.size());
    }

    void snapping() {
        const QPointF snapped = ToolDraft::snappedToAngle({0, 0}, {100, 1.5}, 30, 2);
        QVERIFY(near(snapped, {std::hypot(100, 1.5), 0}));
        QCOMPARE(ToolDraft::snappedToAngle({0, 0}, {100, 10}, 30, 2), QPointF(100, 10));
        QCOMPARE(ToolDraft::snappedToAngle({4, 4}, {4, 4}, 30, 2), QPointF(4, 4));
        // Half a step rounds away from zero: 15 degrees is off both neighbours by 15.
        const QPointF down = ToolDraft::snappedToAngle({0, 0}, {0, 50.5}, 30, 2);
        QVERIFY(near(down, {0, 50.5}));
        QCOMPARE(ToolDraft::rect({10, 2}, {4, 8}), QRectF(4, 2, 6, 6));
    }

    void elements_data() {
        QTest::addColumn<AnnotationTool>("tool");
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("current");
        QTest::addColumn<bool>("constrained");
        QTest::addColumn<bool>("fromCenter");
        QTest::addColumn<AnnotationKind>("kind");
        QTest::addColumn<Geometry>("geometry");
        const double reach = std::hypot(100, 1.5);
        QTest::newRow("line") << AnnotationTool::line << QPointF(0, 0) << QPointF(100, 1.5) << false << false
                              << AnnotationKind::line() << Geometry::segment({0, 0}, {100, 1.5});
        QTest::newRow("constrained line")
            << AnnotationTool::line << QPointF(0, 0) << QPointF(100, 1.5) << true << false
            << AnnotationKind::line() << Geometry::segment({0, 0}, {reach, 0});
        QTest::newRow("constrained arrow")
            << AnnotationTool::arrow << QPointF(0, 0) << QPointF(100, 1.5) << true << true
            << AnnotationKind::arrow() << Geometry::segment({0, 0}, {reach, 0});
        QTest::newRow("constrained rectangle")
            << AnnotationTool::rectangle << QPointF(0, 0) << QPointF(100, 1.5) << true << false
            << AnnotationKind::rectangle() << Geometry::rect({0, 0, 100, 100});
        QTest::newRow("spotlight from centre")
            << AnnotationTool::spotlight << QPointF(50, 50) << QPointF(60, 70) << false << true
            << AnnotationKind::spotlight() << Geometry::rect({40, 30, 20, 40});
        QTest::newRow("blur") << AnnotationTool::blur << QPointF(5, 5) << QPointF(1, 9) << false << false
                              << AnnotationKind::blur() << Geometry::rect({1, 5, 4, 4});
        QTest::newRow("magnifier") << AnnotationTool::magnifier << QPointF(50, 50) << QPointF(60, 80) << false
                                   << false << AnnotationKind::magnifier()
                                   << Geometry::rect({20, 20, 60, 60});
        QTest::newRow("magnifier ignores the flags")
            << AnnotationTool::magnifier << QPointF(50, 50) << QPointF(60, 80) << true << true
            << AnnotationKind::magnifier() << Geometry::rect({20, 20, 60, 60});
        QTest::newRow("freehand") << AnnotationTool::freehand << QPointF(1, 2) << QPointF(1, 2) << true
                                  << false << AnnotationKind::freehand() << Geometry::path({{1, 2}, {1, 2}});
        QTest::newRow("highlighter") << AnnotationTool::highlighter << QPointF(1, 2) << QPointF(3, 4) << false
                                     << false << AnnotationKind::highlighter()
                                     << Geometry::path({{1, 2}, {3, 4}});
        QTest::newRow("step badge at the press")
            << AnnotationTool::stepBadge << QPointF(7, 8) << QPointF(70, 80) << false << false
            << AnnotationKind::stepBadge("C") << Geometry::point({7, 8});
    }
    void elements() {
        QFETCH(AnnotationTool, tool);
        QFETCH(QPointF, start);
        QFETCH(QPointF, current);
        QFETCH(bool, constrained);
        QFETCH(bool, fromCenter);
        QFETCH(AnnotationKind, kind);
        QFETCH(Geometry, geometry);
        AnnotationStyle style;
        style.lineWidth = 9;
        const QUuid id = QUuid::createUuid();
        const std::optional<AnnotationElement> e =
            ToolDraft::element(tool, start, current, style, "C", constrained, fromCenter, id);
        QVERIFY(e);
        QCOMPARE(e->id, id);
        QCOMPARE(e->kind, kind);
        QVERIFY2(e->geometry == geometry,
                 qPrintable(QJsonDocument(e->geometry.toJson()).toJson(QJsonDocument::Compact)));
        QCOMPARE(e->style, style);
    }

    void noElementTools() {
        for (AnnotationTool tool :
             {AnnotationTool::select, AnnotationTool::text, AnnotationTool::watermark, AnnotationTool::crop})
            QVERIFY(!ToolDraft::element(tool, {0, 0}, {10, 10}, {}, "1", false, false, QUuid::createUuid()));
    }

    void translate() {
        QCOMPARE(ToolDraft::translate(Geometry::path({{0, 0}, {1, 1}, {2, 0}}), {5, -2}),
                 Geometry::path({{5, -2}, {6, -1}, {7, -2}}));
        QCOMPARE(ToolDraft::translate(Geometry::rect({0, 0, 3, 4}), {1, 1}), Geometry::rect({1, 1, 3, 4}));
        QCOMPARE(ToolDraft::translate(Geometry::point({0, 0}), {1, 1}), Geometry::point({1, 1}));
        QCOMPARE(ToolDraft::translate(Geometry::path({}), {1, 1}), Geometry::path({}));
    }
};

QTEST_MAIN(ToolDraftTest)
#include "tst_ToolDraft.moc"
