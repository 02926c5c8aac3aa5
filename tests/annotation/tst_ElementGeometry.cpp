// Text measuring, visible extents, rotation about the element's pivot, and leaders.
#include "AnnotationBuilders.h"
#include "FixedTextMeasuring.h"
#include "annotation/ElementBounds.h"
#include "annotation/ElementRotation.h"
#include "annotation/HelveticaTextMeasuring.h"
#include "annotation/LeaderSupport.h"
#include "annotation/SegmentCurve.h"
#include <QTest>

class ElementGeometryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { FixedTextMeasuring::install(); }

    void textSize_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("empty is one space, at least 0.6 × size wide") << "" << 20.0 << QSizeF(12, 20);
        QTest::newRow("one line") << "abcd" << 20.0 << QSizeF(40, 20);
        QTest::newRow("trailing line feed adds a line") << "A\n" << 20.0 << QSizeF(12, 45);
        QTest::newRow("widest line wins") << "ab\nabcdef\n\nx" << 10.0 << QSizeF(30, 47.5);
        QTest::newRow("only line feeds break") << "a\tb\rc" << 10.0 << QSizeF(25, 10);
    }
    void textSize() {
        QFETCH(QString, text);
        QFETCH(double, fontSize);
        QFETCH(QSizeF, size);
        QCOMPARE(ElementBounds::textSize(text, fontSize), size);
    }

    void visualBox_data() {
        QTest::addColumn<AnnotationElement>("element");
        QTest::addColumn<QRectF>("box");
        QTest::newRow("text padded by 6") << textAt("abcd", {100, 100}, 20) << QRectF(94, 94, 52, 32);
        QTest::newRow("badge radius at least 12") << badgeAt({50, 50}, 5) << QRectF(38, 38, 24, 24);
        AnnotationElement routedLeader = badgeAt({0, 0}, 12);
        routedLeader.style.leaderTip = QPointF(100, 0);
        routedLeader.style.midPoints = QList<QPointF>{{50, 80}};
        QTest::newRow("leader adds its tip, not its mid points") << routedLeader << QRectF(-12, -12, 112, 24);
        AnnotationElement textAsRect =
            makeElement(AnnotationKind::text("abc"), Geometry::rect({10, 10, -5, 5}));
        textAsRect.style.leaderTip = QPointF(500, 500);
        QTest::newRow("text with a rect geometry has no leader step") << textAsRect << QRectF(5, 10, 5, 5);
        QTest::newRow("empty path") << makeElement(AnnotationKind::freehand(), Geometry::path({}))
                                    << QRectF();
        QTest::newRow("one-point path")
            << makeElement(AnnotationKind::freehand(), Geometry::path({{3, 4}})) << QRectF(3, 4, 0, 0);
        AnnotationStyle bent;
        bent.curvature = 10;
        QTest::newRow("bent segment includes its control point")
            << makeElement(AnnotationKind::line(), Geometry::segment({0, 0}, {100, 0}), bent)
            << QRectF(0, 0, 100, 20);
        bent.midPoints = QList<QPointF>{};
        QTest::newRow("an empty mid-point list is no mid points")
            << makeElement(AnnotationKind::line(), Geometry::segment({0, 0}, {100, 0}), bent)
            << QRectF(0, 0, 100, 20);
        bent.midPoints = QList<QPointF>{{50, -30}, {70, 5}};
        QTest::newRow("mid points replace the bend")
            << makeElement(AnnotationKind::arrow(), Geometry::segment({0, 0}, {100, 0}), bent)
            << QRectF(0, -30, 100, 35);
        QTest::newRow("point of another kind")
            << makeElement(AnnotationKind::rectangle(), Geometry::point({4, 5})) << QRectF(4, 5, 0, 0);
    }
    void visualBox() {
        QFETCH(AnnotationElement, element);
        QFETCH(QRectF, box);
        QVERIFY2(near(ElementBounds::visualBox(element), box),
                 qPrintable(QDebug::toString(ElementBounds::visualBox(element))));
    }

    void visualBoxOfBentLeader() {
        AnnotationElement badge = badgeAt({0, 0}, 12);
        badge.style.leaderTip = QPointF(100, 0);
        badge.style.curvature = 20;
        const QPointF start = *LeaderSupport::leaderStart(badge);
        const QPointF control = SegmentCurve::control(start, {100, 0}, 20);
        QVERIFY(control.y() > 12);
        const QRectF box = ElementBounds::visualBox(badge);
        QCOMPARE(box.bottom(), control.y());
        QCOMPARE(box.right(), 100.0);
    }

    void bodyRect() {
        QCOMPARE(LeaderSupport::bodyRect(textAt("abcd", {5, 6}, 20)), QRectF(5, 6, 40, 20));
        QCOMPARE(LeaderSupport::bodyRect(badgeAt({5, 6}, 20)), QRectF(-15, -14, 40, 40));
        QCOMPARE(
            LeaderSupport::bodyRect(makeElement(AnnotationKind::text("x"), Geometry::rect({1, 1, 5, 5}))),
            QRectF());
        QCOMPARE(LeaderSupport::bodyRect(
                     makeElement(AnnotationKind::rectangle(), Geometry::rect({10, 10, -4, -4}))),
                 QRectF(6, 6, 4, 4));
        QCOMPARE(LeaderSupport::center(textAt("abcd", {5, 6}, 20)), QPointF(25, 16));
        QVERIFY(LeaderSupport::supportsLeader(AnnotationKind::stepBadge("1")));
        QVERIFY(!LeaderSupport::supportsLeader(AnnotationKind::arrow()));
    }

    void rotationOfKinds() {
        AnnotationStyle turned;
        turned.rotation = 45;
        const AnnotationElement arrow =
            makeElement(AnnotationKind::arrow(), Geometry::segment({0, 0}, {100, 0}), turned);
        QCOMPARE(ElementRotation::degrees(arrow), 0.0);
        QCOMPARE(ElementRotation::toWorld({100, 0}, arrow), QPointF(100, 0));
        QCOMPARE(ElementRotation::toLocal({30, 40}, arrow), QPointF(30, 40));
        QCOMPARE(ElementRotation::worldBounds(QRectF(0, 0, 100, 0), arrow), QRectF(0, 0, 100, 0));
        for (const AnnotationKind& k :
             {AnnotationKind::watermark("w"), AnnotationKind::line(), AnnotationKind::highlighter()})
            QVERIFY(!ElementRotation::supportsRotation(k));
        for (const AnnotationKind& k :
             {AnnotationKind::text("t"), AnnotationKind::freehand(), AnnotationKind::spotlight(),
              AnnotationKind::translatedText({}), AnnotationKind::image({})})
            QVERIFY(ElementRotation::supportsRotation(k));
        const AnnotationElement unturned =
            makeElement(AnnotationKind::rectangle(), Geometry::rect({0, 0, 100, 50}));
        QCOMPARE(ElementRotation::degrees(unturned), 0.0);
    }

    void rotatedRectangle() {
        AnnotationStyle turned;
        turned.rotation = 90;
        const AnnotationElement rect =
            makeElement(AnnotationKind::rectangle(), Geometry::rect({0, 0, 100, 50}), turned);
        QCOMPARE(ElementRotation::center(rect), QPointF(50, 25));
        QVERIFY(near(ElementRotation::toWorld({100, 0}, rect), {75, 75}));
        QVERIFY(near(ElementRotation::worldBounds(QRectF(0, 0, 100, 50), rect), QRectF(25, -25, 50, 100)));
        const QList<QPointF> corners = ElementRotation::worldCorners(QRectF(0, 0, 100, 50), rect);
        QVERIFY(near(corners[0], {75, -25}));
        QVERIFY(near(corners[1], {75, 75}));
        // Another rectangle swings round the element's own pivot.
        AnnotationElement halfTurn = rect;
        halfTurn.style.rotation = 180;
        QVERIFY(near(ElementRotation::worldBounds(QRectF(0, 0, 10, 10), halfTurn), QRectF(90, 40, 10, 10)));
        for (double degrees : {37.0, -120.0, 359.0}) {
            halfTurn.style.rotation = degrees;
            const QPointF p(13, -7);
            QVERIFY(near(ElementRotation::toLocal(ElementRotation::toWorld(p, halfTurn), halfTurn), p));
        }
    }

    void unturnedCorners() {
        const AnnotationElement rect =
            makeElement(AnnotationKind::rectangle(), Geometry::rect({0, 0, 10, 10}));
        QCOMPARE(ElementRotation::worldCorners(QRectF(10, 20, -5, 5), rect),
                 (QList<QPointF>{{5, 20}, {10, 20}, {10, 25}, {5, 25}}));
    }

    void textPivotIsBodyCentre() {
        AnnotationElement text = textAt("abcd", {100, 100}, 20);
        QCOMPARE(ElementRotation::center(text), QPointF(120, 110));
        QCOMPARE(ElementRotation::rotate({1, 2}, {0, 0}, 0), QPointF(1, 2));
    }

    void leaderStarts() {
        AnnotationElement badge = badgeAt({0, 0}, 12);
        QVERIFY(!LeaderSupport::leaderStart(badge));
        badge.style.leaderTip = QPointF(100, 0);
        QVERIFY(near(*LeaderSupport::leaderStart(badge), {12.5, 0}));
        badge.style.leaderTip = QPointF(10, 0);
        QVERIFY(!LeaderSupport::leaderStart(badge));

        // A text body of size 20 is left 4 beyond its body.
        AnnotationElement text = textAt("abcd", {0, 0}, 20); // body (0, 0, 40, 20)
        text.style.leaderTip = QPointF(200, 10);
        QVERIFY(near(*LeaderSupport::leaderStart(text), {46.25, 10}));
        text.style.leaderTip = QPointF(30, 15);
        QVERIFY(!LeaderSupport::leaderStart(text));

        // Turned by 90 degrees, the body reaches further down; the start stays in document space.
        text.style.leaderTip = QPointF(20, 200);
        QVERIFY(near(*LeaderSupport::leaderStart(text), {20, 10 + 4 * 190.0 / 48}));
        text.style.rotation = 90;
        QVERIFY(near(*LeaderSupport::leaderStart(text), {20, 10 + 7 * 190.0 / 48}));

        // Along the spline through two mid points, sampled 12 per span.
        AnnotationElement routed = badgeAt({0, 0}, 12);
        routed.style.leaderTip = QPointF(100, 100);
        routed.style.midPoints = QList<QPointF>{{0, 60}, {60, 60}};
        const QList<QPointF> spline =
            SegmentCurve::splineSamples({{0, 0}, {0, 60}, {60, 60}, {100, 100}}, 12);
        const QPointF start = *LeaderSupport::leaderStart(routed);
        QVERIFY(spline.contains(start));
        QVERIFY(std::hypot(start.x(), start.y()) > 12);
        QVERIFY(std::hypot(spline[spline.indexOf(start) - 1].x(), spline[spline.indexOf(start) - 1].y()) <=
                12);

        const AnnotationElement rect =
            makeElement(AnnotationKind::rectangle(), Geometry::rect({0, 0, 10, 10}));
        QVERIFY(!LeaderSupport::leaderStart(rect));
    }

    void translated() {
        QCOMPARE(Geometry::path({}).translated({5, 5}), Geometry::path({}));
        QCOMPARE(Geometry::rect({1, 2, -3, 4}).translated({10, 10}), Geometry::rect({11, 12, -3, 4}));
        QCOMPARE(Geometry::segment({0, 0}, {1, 1}).translated({1, -1}), Geometry::segment({1, -1}, {2, 0}));
    }

    // The product's font: "Helvetica" must resolve to the metric-compatible Nimbus Sans.
    void helveticaMetrics() {
        HelveticaTextMeasuring helvetica;
        QVERIFY2(HelveticaTextMeasuring::resolvedFamily().contains("Nimbus Sans"),
                 qPrintable(HelveticaTextMeasuring::resolvedFamily()));
        // Helvetica advances: H 722, e 556, l 222, l 222, o 556 per 1000 units.
        QVERIFY(std::abs(helvetica.lineWidth("Hello", 20) - 45.56) < 0.01);
        QVERIFY(std::abs(helvetica.lineWidth("Hello", 33) - 33 * helvetica.lineWidth("Hello", 1)) < 1e-9);
        // Nimbus Sans's horizontal header: ascender 729, descender 271, line gap 200 per 1000.
        QVERIFY(std::abs(helvetica.lineHeight(20) - 24) < 1e-9);
        QCOMPARE(helvetica.lineWidth("Hello", 0), 0.0);
    }
};

QTEST_MAIN(ElementGeometryTest)
#include "tst_ElementGeometry.moc"
