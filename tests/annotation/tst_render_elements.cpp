#include "AnnotationBuilders.h"
#include "RenderTestSupport.h"
#include "annotation/render/LayerCompositor.h"
#include "annotation/render/TranslatedTextLayout.h"
#include <QTest>

using Case = AnnotationKind::Case;

Q_DECLARE_METATYPE(RGBAColor)
Q_DECLARE_METATYPE(AnnotationElement)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<QSizeF>)

class TestRenderElements : public QObject {
    Q_OBJECT
private slots:
    void outlineColor_data() {
        QTest::addColumn<RGBAColor>("stroke");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("yellow is light") << RGBAColor{1, 1, 0, 1} << QColor::fromRgbF(0, 0, 0, 0.85f);
        QTest::newRow("blue is dark") << RGBAColor{0, 0, 1, 1} << QColor::fromRgbF(1, 1, 1, 0.9f);
        QTest::newRow("luma exactly 0.6") << RGBAColor{0.6, 0.6, 0.6, 1} << QColor::fromRgbF(1, 1, 1, 0.9f);
    }
    void outlineColor() {
        QFETCH(RGBAColor, stroke);
        QFETCH(QColor, expected);
        QCOMPARE(ElementDrawing::outlineColor(stroke), expected);
    }

    void shadowMetrics_data() {
        QTest::addColumn<std::optional<double>>("radius");
        QTest::addColumn<std::optional<QSizeF>>("offset");
        QTest::addColumn<double>("defaultBlur");
        QTest::addColumn<QSizeF>("expectedOffset");
        QTest::addColumn<double>("expectedBlur");
        QTest::newRow("defaults of shapes")
            << std::optional<double>() << std::optional<QSizeF>() << 4.0 << QSizeF(0, -2) << 4.0;
        QTest::newRow("radius only") << std::optional<double>(10) << std::optional<QSizeF>() << 4.0
                                     << QSizeF(0, -5) << 10.0;
        QTest::newRow("offset given")
            << std::optional<double>() << std::optional<QSizeF>(QSizeF(3, 4)) << 5.0 << QSizeF(3, 4) << 5.0;
    }
    void shadowMetrics() {
        QFETCH(std::optional<double>, radius);
        QFETCH(std::optional<QSizeF>, offset);
        QFETCH(double, defaultBlur);
        QFETCH(QSizeF, expectedOffset);
        QFETCH(double, expectedBlur);
        AnnotationStyle style;
        style.shadowRadius = radius;
        style.shadowOffset = offset;
        QCOMPARE(ElementDrawing::shadowMetrics(style, defaultBlur),
                 (ElementDrawing::ShadowMetrics{expectedOffset, expectedBlur}));
    }

    void dashPattern_data() {
        QTest::addColumn<AnnotationElement>("element");
        QTest::addColumn<QList<double>>("pattern");
        AnnotationStyle dashed;
        dashed.dashed = true;
        dashed.lineWidth = 2;
        QTest::newRow("rectangle width 2")
            << makeElement(AnnotationKind::rectangle(), Geometry::rect({0, 0, 9, 9}), dashed)
            << QList<double>{5, 3};
        QTest::newRow("freehand") << makeElement(AnnotationKind::freehand(), Geometry::path({{0, 0}, {5, 5}}),
                                                 dashed)
                                  << QList<double>{40, 38.4};
        AnnotationStyle solid;
        QTest::newRow("solid") << makeElement(AnnotationKind::rectangle(), Geometry::rect({0, 0, 9, 9}),
                                              solid)
                               << QList<double>{};
    }
    void dashPattern() {
        QFETCH(AnnotationElement, element);
        QFETCH(QList<double>, pattern);
        const QList<double> actual = ElementDrawing::dashPattern(element);
        QCOMPARE(actual.size(), pattern.size());
        for (qsizetype i = 0; i < actual.size(); ++i)
            QVERIFY(qFuzzyCompare(actual[i], pattern[i]));
    }

    void grouping_data() {
        QTest::addColumn<AnnotationElement>("element");
        QTest::addColumn<bool>("needs");
        QTest::addColumn<bool>("group");
        AnnotationStyle halfArrow;
        halfArrow.opacity = 0.5;
        QTest::newRow("arrow at 0.5 without outline")
            << makeElement(AnnotationKind::arrow(), Geometry::segment({0, 0}, {50, 0}), halfArrow) << false
            << false;
        halfArrow.outline = true;
        QTest::newRow("arrow at 0.5 with outline")
            << makeElement(AnnotationKind::arrow(), Geometry::segment({0, 0}, {50, 0}), halfArrow) << true
            << true;
        AnnotationStyle filled;
        filled.fillColor = RGBAColor::Palette::white;
        filled.shadow = true;
        QTest::newRow("filled rectangle with shadow")
            << makeElement(AnnotationKind::rectangle(), Geometry::rect({0, 0, 9, 9}), filled) << true << true;
        filled.shadow = false;
        QTest::newRow("filled rectangle, opaque, no shadow")
            << makeElement(AnnotationKind::rectangle(), Geometry::rect({0, 0, 9, 9}), filled) << true
            << false;
        AnnotationStyle plainShadow;
        plainShadow.shadow = true;
        QTest::newRow("unfilled rectangle with shadow")
            << makeElement(AnnotationKind::rectangle(), Geometry::rect({0, 0, 9, 9}), plainShadow) << false
            << false;
        QTest::newRow("mosaic never")
            << makeElement(AnnotationKind::mosaic(), Geometry::rect({0, 0, 9, 9}), plainShadow) << false
            << false;
    }
    void grouping() {
        QFETCH(AnnotationElement, element);
        QFETCH(bool, needs);
        QFETCH(bool, group);
        QCOMPARE(ElementDrawing::needsGroupCompositing(element), needs);
        QCOMPARE(ElementDrawing::drawsAsGroup(element), group);
    }

    // A translucent filled rectangle composites fill and stroke once: where the
    // stroke lies over the fill, only the stroke's colour shows at the element's alpha.
    void groupCompositesOnce() {
        AnnotationStyle style;
        style.fillColor = RGBAColor{0, 0, 1, 1};
        style.strokeColor = RGBAColor{1, 0, 0, 1};
        style.lineWidth = 8;
        style.cornerRadius = 0;
        style.opacity = 0.5;
        const QImage image = drawnAlone(
            {makeElement(AnnotationKind::rectangle(), Geometry::rect({20, 20, 60, 60}), style)}, 100, 100);
        const QRgb onStroke = image.pixel(21, 50); // inside edge: stroke over fill
        QVERIFY(std::abs(qAlpha(onStroke) - 128) <= 2);
        QCOMPARE(qBlue(onStroke), 0);
        QVERIFY(std::abs(qAlpha(image.pixel(50, 50)) - 128) <= 2);
    }

    // A redraw finds the shadow it cast before, whatever the row padding of the layers
    // (13 pixels leave three bytes of it in each row of an alpha image).
    void shadowsAreCastOnceForEqualLayers() {
        QImage first(13, 9, QImage::Format_ARGB32_Premultiplied);
        first.fill(Qt::transparent);
        first.setPixel(6, 4, qRgba(0, 0, 255, 255));
        QImage second(13, 9, QImage::Format_ARGB32_Premultiplied);
        second.fill(qRgba(0, 0, 0, 0));
        second.setPixel(6, 4, qRgba(255, 0, 0, 255));
        const QImage cast = LayerCompositor::shadowOf(first, QColor(0, 0, 0, 128), 3);
        QCOMPARE(LayerCompositor::shadowOf(second, QColor(0, 0, 0, 128), 3).cacheKey(), cast.cacheKey());
        QVERIFY(LayerCompositor::shadowOf(first, QColor(0, 0, 0, 128), 4).cacheKey() != cast.cacheKey());
    }

    void filledRectangleCastsOneShadowDownward() {
        AnnotationStyle style;
        style.fillColor = RGBAColor::Palette::white;
        style.strokeColor = RGBAColor::Palette::white;
        style.shadow = true;
        style.cornerRadius = 0;
        style.lineWidth = 2;
        const QImage image = drawnAlone(
            {makeElement(AnnotationKind::rectangle(), Geometry::rect({30, 30, 40, 40}), style)}, 100, 100);
        // The shadow falls 2 pixels down: stronger below than above.
        QVERIFY(alphaAt(image, 50, 73) > alphaAt(image, 50, 27));
        QVERIFY(alphaAt(image, 50, 73) > 0);
        // Inside, fill and stroke are opaque; no shadow darkens the fill.
        QCOMPARE(image.pixel(50, 50), qRgba(255, 255, 255, 255));
        QCOMPARE(image.pixel(31, 50), qRgba(255, 255, 255, 255));
    }

    void dashLengthsAreAbsolute() {
        AnnotationStyle style;
        style.dashed = true;
        style.dashLength = 20; // gap 12
        style.lineWidth = 4;
        style.cornerRadius = 0;
        const QImage image = drawnAlone(
            {makeElement(AnnotationKind::rectangle(), Geometry::rect({10, 10, 180, 40}), style)}, 200, 60);
        QList<int> runs;
        bool on = alphaAt(image, 10, 10) > 127;
        int run = 0;
        for (int x = 10; x < 190; ++x) {
            const bool now = alphaAt(image, x, 10) > 127;
            if (now != on) {
                runs.append(run);
                run = 0;
                on = now;
            }
            ++run;
        }
        QVERIFY(runs.size() >= 4);
        QVERIFY2(std::abs(runs[0] - 20) <= 1, qPrintable(QString::number(runs[0])));
        QVERIFY2(std::abs(runs[1] - 12) <= 1, qPrintable(QString::number(runs[1])));
        QVERIFY(std::abs(runs[2] - 20) <= 1);
    }

    void cornerRadiusIsLimitedToHalfTheShortSide() {
        AnnotationStyle style;
        style.fillColor = RGBAColor::Palette::black;
        style.cornerRadius = 30;
        style.lineWidth = 0.01;
        const QImage image = drawnAlone(
            {makeElement(AnnotationKind::rectangle(), Geometry::rect({10, 10, 20, 10}), style)}, 40, 40);
        // Radius 5: the middle of the short sides is full, the very corner is clear.
        QVERIFY(alphaAt(image, 10, 15) > 100);
        QCOMPARE(alphaAt(image, 10, 10), 0);
        QVERIFY(alphaAt(image, 20, 10) > 100);
    }

    void rotationTurnsRectanglesButNotArrows() {
        AnnotationStyle style;
        style.fillColor = RGBAColor::Palette::black;
        style.rotation = 90;
        style.cornerRadius = 0;
        const QImage turned = drawnAlone(
            {makeElement(AnnotationKind::rectangle(), Geometry::rect({30, 45, 40, 10}), style)}, 100, 100);
        QVERIFY(alphaAt(turned, 50, 33) > 200);
        QCOMPARE(alphaAt(turned, 33, 50), 0);

        const QImage straight = drawnAlone(
            {makeElement(AnnotationKind::arrow(), Geometry::segment({10, 50}, {90, 50}), style)}, 100, 100);
        QVERIFY(alphaAt(straight, 50, 50) > 200);
        QCOMPARE(alphaAt(straight, 50, 20), 0);
    }

    void highlighterMultipliesAtFortyPercent() {
        AnnotationStyle style;
        style.strokeColor = RGBAColor{0, 0, 1, 1};
        style.lineWidth = 0.5; // drawn 3 wide
        const AnnotationElement highlight =
            makeElement(AnnotationKind::highlighter(), Geometry::path({{5, 20}, {95, 20}}), style);
        QImage canvas = solidImage(100, 40, Qt::white);
        AnnotationDocument document(canvas, 1, std::nullopt, {highlight});
        const QImage image = AnnotationRenderer::render(document);
        const QRgb on = image.pixel(50, 20);
        QCOMPARE(qBlue(on), 255);
        QVERIFY(std::abs(qRed(on) - 153) <= 2);             // 255 × (1 − 0.4)
        QCOMPARE(image.pixel(50, 23), qRgb(255, 255, 255)); // 3 wide: rows 18.5 to 21.5
    }

    void arrowsShorterThanThreeAreNotDrawn() {
        AnnotationStyle style;
        style.lineWidth = 2;
        QCOMPARE(opaquePixelCount(drawnAlone(
                     {makeElement(AnnotationKind::arrow(), Geometry::segment({10, 10}, {13, 10}), style)}, 30,
                     30)),
                 0);
        QVERIFY(opaquePixelCount(drawnAlone(
                    {makeElement(AnnotationKind::arrow(), Geometry::segment({10, 10}, {13.01, 10}), style)},
                    30, 30)) > 0);
    }

    void regionRectByGeometry() {
        const AnnotationElement segment =
            makeElement(AnnotationKind::blur(), Geometry::segment({30, 5}, {10, 25}));
        QCOMPARE(ElementDrawing::regionRect(segment), QRectF(10, 5, 20, 20));
        const AnnotationElement empty = makeElement(AnnotationKind::blur(), Geometry::path({}));
        QCOMPARE(ElementDrawing::regionRect(empty), QRectF());
    }

    void mosaicShadowFollowsTheRoundedOutline() {
        AnnotationStyle style;
        style.cornerRadius = 10;
        style.textOutline = true;
        style.outlineWidth = 6;
        const AnnotationElement region =
            makeElement(AnnotationKind::mosaic(), Geometry::rect({20, 20, 60, 40}), style);
        const std::optional<QPainterPath> grown = ElementDrawing::regionOutlinePath(region, 3);
        QVERIFY(grown);
        QCOMPARE(grown->boundingRect(), QRectF(17, 17, 66, 46));
        // Corner radius 13: the grown outline's corner point itself lies outside.
        QVERIFY(!grown->contains(QPointF(17.5, 17.5)));
        QVERIFY(grown->contains(QPointF(17.5, 40)));
        QVERIFY(!ElementDrawing::regionOutlinePath(
            makeElement(AnnotationKind::mosaic(), Geometry::path({{0, 0}, {9, 9}})), 0));
    }

    void magnifierZoomsTheBaseWithoutAnnotations() {
        QImage base = solidImage(100, 100, Qt::white);
        QPainter(&base).fillRect(QRect(66, 46, 8, 8),
                                 Qt::black); // round the point 20 px right of the lens centre
        AnnotationStyle lens;
        lens.textOutline = false;
        lens.cornerRadius = 0;
        lens.magnifierOffset = QSizeF(20, 0);
        AnnotationStyle arrow;
        arrow.strokeColor = RGBAColor::Palette::red;
        const AnnotationDocument document(
            base, 1, std::nullopt,
            {makeElement(AnnotationKind::arrow(), Geometry::segment({10, 50}, {90, 50}), arrow),
             makeElement(AnnotationKind::magnifier(), Geometry::rect({30, 30, 40, 40}), lens)});
        const QImage image = AnnotationRenderer::render(document);
        // Zoom 4 round (70, 50): the black square fills the lens centre, 32 px wide;
        // the red arrow beneath the lens does not show in it.
        QCOMPARE(image.pixel(50, 50), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(42, 50), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(31, 50), qRgb(255, 255, 255));
        QCOMPARE(qRed(image.pixel(15, 50)), 255);
        QVERIFY(qGreen(image.pixel(15, 50)) < 100);
    }

    void spotlightsShareOneVeil() {
        AnnotationStyle spot;
        spot.cornerRadius = 0;
        spot.textOutline = false;
        spot.opacity = 0.2; // the veil ignores opacity
        AnnotationStyle arrow;
        arrow.strokeColor = RGBAColor{1, 0, 0, 1};
        arrow.lineWidth = 6;
        const AnnotationDocument document(
            solidImage(100, 60), 1, std::nullopt,
            {makeElement(AnnotationKind::spotlight(), Geometry::rect({5, 5, 20, 20}), spot),
             makeElement(AnnotationKind::arrow(), Geometry::segment({10, 50}, {95, 50}), arrow),
             makeElement(AnnotationKind::spotlight(), Geometry::rect({60, 5, 20, 20}), spot)});
        const QImage image = AnnotationRenderer::render(document);
        QCOMPARE(image.pixel(15, 15), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(70, 15), qRgb(255, 255, 255));
        QVERIFY(std::abs(qRed(image.pixel(45, 15)) - 128) <= 2); // veiled once, not twice
        QCOMPARE(image.pixel(50, 50), qRgb(255, 0, 0));          // the arrow lies above the veil
    }

    void spotlightShadowFallsOutsideItsHoleOnly() {
        AnnotationStyle spot;
        spot.cornerRadius = 0;
        spot.textOutline = false;
        spot.shadow = true;
        const AnnotationDocument document(
            solidImage(100, 100), 1, std::nullopt,
            {makeElement(AnnotationKind::spotlight(), Geometry::rect({30, 30, 40, 40}), spot)});
        const QImage image = AnnotationRenderer::render(document);
        QCOMPARE(image.pixel(50, 69), qRgb(255, 255, 255));
        QVERIFY(qRed(image.pixel(50, 71)) < qRed(image.pixel(50, 95))); // darker next to the hole
    }

    void hiddenTranslatedBlockDrawsNothing() {
        TranslatedBlock block;
        block.source = QStringLiteral("Hallo");
        block.target = QStringLiteral("Hello");
        block.isHidden = true;
        AnnotationStyle style;
        style.fillColor = RGBAColor::Palette::white;
        style.shadow = true;
        QCOMPARE(opaquePixelCount(drawnAlone({makeElement(AnnotationKind::translatedText(block),
                                                          Geometry::rect({5, 5, 60, 20}), style)},
                                             80, 40)),
                 0);
        block.isHidden = false;
        QVERIFY(opaquePixelCount(drawnAlone({makeElement(AnnotationKind::translatedText(block),
                                                         Geometry::rect({5, 5, 60, 20}), style)},
                                            80, 40)) > 0);
    }

    void clippedRedrawMatchesFullRender() {
        // A canvas repaints only a damaged rectangle; inside it the pixels must be those of a
        // full render, shadows of shapes outside the rectangle included.
        AnnotationStyle style;
        style.shadow = true;
        style.shadowRadius = 10;
        style.fillColor = RGBAColor::Palette::yellow;
        const AnnotationDocument document(
            solidImage(200, 160), 1, std::nullopt,
            {makeElement(AnnotationKind::rectangle(), Geometry::rect({20, 20, 70, 50}), style),
             makeElement(AnnotationKind::ellipse(), Geometry::rect({100, 60, 80, 70}), style),
             // Wholly above the rectangle, its shadow falling into it.
             makeElement(AnnotationKind::rectangle(), Geometry::rect({92, 8, 26, 28}), style)});
        const QImage full = AnnotationRenderer::render(document).convertToFormat(QImage::Format_ARGB32);
        const QRect damaged(85, 40, 40, 50); // cuts through both shapes and their shadows
        QImage canvas = solidImage(200, 160, Qt::magenta);
        {
            MosaicEngine mosaic(document.base);
            QPainter painter(&canvas);
            painter.setClipRect(damaged);
            AnnotationRenderer::draw(document, painter, mosaic, false, std::nullopt);
        }
        QCOMPARE(canvas.convertToFormat(QImage::Format_ARGB32).copy(damaged), full.copy(damaged));
        QCOMPARE(canvas.pixelColor(10, 10), QColor(Qt::magenta)); // nothing outside the clip
    }

    void repeatedShadowsKeepTheirColour() {
        // Shadows of identical shapes are reused between draws, but never across colours.
        const auto shadowed = [](const QColor& color) {
            QImage image = solidImage(60, 60, Qt::white);
            QPainter painter(&image);
            LayerCompositor::paintInLayer(painter, QRectF(10, 10, 30, 30),
                                          LayerCompositor::Shadow{QSizeF(6, -6), 4, color}, false,
                                          [](QPainter& p) { p.fillRect(QRectF(10, 10, 30, 30), Qt::black); });
            return image;
        };
        const QImage red = shadowed(Qt::red);
        const QImage blue = shadowed(Qt::blue);
        QVERIFY(qRed(red.pixel(45, 30)) > qBlue(red.pixel(45, 30)));
        QVERIFY(qBlue(blue.pixel(45, 30)) > qRed(blue.pixel(45, 30)));
        QCOMPARE(shadowed(Qt::red), red);
    }

    void fittedTranslatedLineKeepsItsDescenders() {
        // A block exactly as tall as the fit asks for must show the whole line: drawing it in a
        // taller block (same top) may not add a single inked pixel.
        TranslatedBlock block;
        block.source = QStringLiteral("gypsy jog");
        AnnotationStyle style;
        style.fontSize = 24;
        style.strokeColor = RGBAColor::Palette::black;
        const double height = TranslatedTextLayout::requiredHeight(block.source, 200, 24);
        QCOMPARE(TranslatedTextLayout::lineCount(block.source, 200, 24), 1);
        const auto inked = [&](double h) {
            return opaquePixelCount(drawnAlone(
                {makeElement(AnnotationKind::translatedText(block), Geometry::rect({10, 10, 200, h}), style)},
                240, 120));
        };
        const int fitted = inked(height);
        QVERIFY(fitted > 0);
        QCOMPARE(fitted, inked(2 * height));
    }

    void nonFiniteStyleValuesDrawSafely() {
        AnnotationStyle style;
        style.lineWidth = qInf();
        style.fontSize = qQNaN();
        style.blurRadius = qInf();
        style.mosaicBlockSize = qQNaN();
        style.shadow = true;
        style.shadowRadius = qInf();
        const QList<AnnotationElement> elements{
            makeElement(AnnotationKind::rectangle(), Geometry::rect({5, 5, 20, 20}), style),
            makeElement(AnnotationKind::text(QStringLiteral("x")), Geometry::point({5, 5}), style),
            makeElement(AnnotationKind::stepBadge(QStringLiteral("1")), Geometry::point({20, 20}), style),
            makeElement(AnnotationKind::blur(), Geometry::rect({5, 5, 20, 20}), style),
            makeElement(AnnotationKind::mosaic(), Geometry::rect({5, 5, 20, 20}), style),
            makeElement(AnnotationKind::watermark(QStringLiteral("w")), Geometry::point({0, 0}), style),
            makeElement(AnnotationKind::arrow(), Geometry::segment({0, 0}, {30, 30}), style)};
        const QImage image = drawnAlone(elements, 40, 40);
        QCOMPARE(image.size(), QSize(40, 40));
    }
};

QTEST_MAIN(TestRenderElements)
#include "tst_render_elements.moc"
