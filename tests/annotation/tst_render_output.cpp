// Flattening, cropping, PNG encoding and the drop-shadow decoration.
#include "AnnotationBuilders.h"
#include "RenderTestSupport.h"
#include "annotation/render/DropShadowDecorator.h"
#include "annotation/render/LayerCompositor.h"
#include "platform/PngWriter.h"
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTest>
#include <cstring>

Q_DECLARE_METATYPE(std::optional<QRectF>)
Q_DECLARE_METATYPE(std::optional<QRect>)
Q_DECLARE_METATYPE(QList<AnnotationElement>)

namespace {

QImage desktopLike(int width, int height, bool withAlpha) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int alpha = withAlpha ? (x * 255) / std::max(width - 1, 1) : 255;
            const QRgb plain =
                (y / 7) % 3 == 0 ? qRgb(x % 256, y % 256, 128) : qRgb(random.bounded(256), 40, 200);
            row[x] = qPremultiply(qRgba(qRed(plain), qGreen(plain), qBlue(plain), alpha));
        }
    }
    return image;
}

bool sameStraightPixels(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    if (x.size() != y.size())
        return false;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            if (qAlpha(p) != qAlpha(q))
                return false;
            // Premultiplied storage rounds the colour of translucent pixels.
            const int slack = qAlpha(p) == 255 ? 0 : 255 / std::max(qAlpha(p), 1) + 1;
            if (qAlpha(p) > 0 &&
                (std::abs(qRed(p) - qRed(q)) > slack || std::abs(qGreen(p) - qGreen(q)) > slack ||
                 std::abs(qBlue(p) - qBlue(q)) > slack))
                return false;
        }
    return true;
}

// What flattening drew before it filtered only the censored areas: the base drawn onto a
// clear bitmap, then every element with a canvas engine's whole filtered copies.
QImage flattenedWithWholeFilters(const AnnotationDocument& document) {
    QImage bitmap(document.base.size(), QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    MosaicEngine mosaic(document.base);
    {
        QPainter painter(&bitmap);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPointF(0, 0), document.base);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        AnnotationRenderer::drawElements(document, painter, mosaic, false, std::nullopt);
    }
    if (const std::optional<QRect> crop = AnnotationRenderer::cropPixels(document.cropRect, bitmap.size()))
        return bitmap.copy(*crop);
    return bitmap;
}

AnnotationElement censor(bool mosaic, Geometry geometry, double strength, double rotation = 0,
                         bool decorated = false) {
    AnnotationStyle style;
    style.blurRadius = strength;
    style.mosaicBlockSize = strength;
    style.rotation = rotation;
    style.cornerRadius = decorated ? 9 : 0;
    style.shadow = decorated;
    style.textOutline = decorated;
    return makeElement(mosaic ? AnnotationKind::mosaic() : AnnotationKind::blur(), std::move(geometry),
                       style);
}

} // namespace

class TestRenderOutput : public QObject {
    Q_OBJECT
private slots:
    void pngRoundTrips_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("alpha");
        QTest::newRow("1x1") << QSize(1, 1) << false;
        QTest::newRow("odd opaque") << QSize(37, 11) << false;
        QTest::newRow("translucent") << QSize(64, 40) << true;
        // Several bands: each joins the stream with the previous band's tail.
        QTest::newRow("many bands") << QSize(700, 1500) << false;
        QTest::newRow("many bands with alpha") << QSize(500, 1200) << true;
    }
    void pngRoundTrips() {
        QFETCH(QSize, size);
        QFETCH(bool, alpha);
        const QImage image = desktopLike(size.width(), size.height(), alpha);
        const QByteArray png = PngWriter::encode(image);
        QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
        QCOMPARE(png.at(25), char(alpha ? 6 : 2)); // colour type in the header
        const QImage decoded = QImage::fromData(png, "PNG");
        QCOMPARE(decoded.size(), size);
        QVERIFY(sameStraightPixels(decoded, image));
    }

    void pngOfNothingIsEmpty() { QVERIFY(PngWriter::encode(QImage()).isEmpty()); }

    void renderWithoutElementsCopiesTheBase() {
        const QImage base = desktopLike(30, 20, false);
        const QImage image = AnnotationRenderer::render(AnnotationDocument(base, 2));
        QCOMPARE(image.size(), base.size());
        QCOMPARE(image.convertToFormat(QImage::Format_RGB32), base.convertToFormat(QImage::Format_RGB32));
        QVERIFY(
            AnnotationRenderer::render(AnnotationDocument(QImage(0, 10, QImage::Format_RGB32), 1)).isNull());
        QVERIFY(!AnnotationRenderer::render(AnnotationDocument(solidImage(1, 10), 1)).isNull());
        QVERIFY(AnnotationRenderer::renderPNG(AnnotationDocument(QImage(), 1)).isEmpty());
    }

    // Flattening filters only what each censor region shows; every pixel must stay as the
    // whole filtered image gave it.
    void censoredAreasMatchTheWholeFilteredImage_data() {
        QTest::addColumn<QList<AnnotationElement>>("elements");
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<std::optional<QRectF>>("crop");
        const auto none = std::optional<QRectF>();
        const auto premultiplied = QImage::Format_ARGB32_Premultiplied;
        QTest::newRow("blur inside") << QList{censor(false, Geometry::rect({60, 40, 90, 70}), 6)}
                                     << premultiplied << none;
        QTest::newRow("blur over the top-left edge")
            << QList{censor(false, Geometry::rect({-30, -20, 100, 80}), 9)} << premultiplied << none;
        QTest::newRow("blur past the bottom-right edge")
            << QList{censor(false, Geometry::rect({220, 150, 200, 200}), 12)} << premultiplied << none;
        QTest::newRow("blur wider than the region, rotated, shadowed, outlined")
            << QList{censor(false, Geometry::rect({100, 70, 40, 30}), 45, 30, true)} << premultiplied << none;
        QTest::newRow("blur along a stroke")
            << QList{censor(false, Geometry::path({{20, 180}, {120, 120}, {260, 190}}), 5)} << premultiplied
            << none;
        QTest::newRow("blur wholly outside")
            << QList{censor(false, Geometry::rect({400, 10, 50, 50}), 8)} << premultiplied << none;
        QTest::newRow("blur of a region far larger than the picture")
            << QList{censor(false, Geometry::rect({-1e9, -1e9, 3e9, 3e9}), 4)} << premultiplied << none;
        QTest::newRow("mosaic inside")
            << QList{censor(true, Geometry::rect({57, 33, 101, 77}), 10)} << premultiplied << none;
        QTest::newRow("mosaic over the edges, rotated")
            << QList{censor(true, Geometry::rect({-15, 120, 340, 120}), 7, -20, true)} << premultiplied
            << none;
        QTest::newRow("mosaic blocks larger than the region")
            << QList{censor(true, Geometry::rect({140, 90, 20, 20}), 64)} << premultiplied << none;
        QTest::newRow("regions filling the picture, then more")
            << QList{censor(false, Geometry::rect({0, 0, 301, 150}), 7),
                     censor(false, Geometry::rect({0, 100, 301, 103}), 7),
                     censor(true, Geometry::rect({10, 10, 280, 180}), 9),
                     censor(true, Geometry::rect({30, 30, 80, 80}), 9),
                     censor(false, Geometry::rect({150, 20, 60, 60}), 3)}
            << premultiplied << none;
        QTest::newRow("base without alpha") << QList{censor(false, Geometry::rect({60, 40, 90, 70}), 6),
                                                     censor(true, Geometry::rect({160, 90, 90, 70}), 8)}
                                            << QImage::Format_RGB32 << none;
        QTest::newRow("base with straight alpha")
            << QList{censor(false, Geometry::rect({60, 40, 90, 70}), 6)} << QImage::Format_ARGB32 << none;
        QTest::newRow("cropped") << QList{censor(false, Geometry::rect({60, 40, 90, 70}), 6),
                                          censor(true, Geometry::rect({160, 90, 90, 70}), 8)}
                                 << premultiplied << std::optional<QRectF>(QRectF(50.5, 30, 150, 120));
    }
    void censoredAreasMatchTheWholeFilteredImage() {
        QFETCH(QList<AnnotationElement>, elements);
        QFETCH(QImage::Format, format);
        QFETCH(std::optional<QRectF>, crop);
        // Odd sizes, so that the block grid's centre anchor falls between pixels of a block.
        const QImage base = desktopLike(301, 203, format == QImage::Format_ARGB32).convertToFormat(format);
        const AnnotationDocument document(base, 1, crop, elements);
        const QImage expected = flattenedWithWholeFilters(document);
        const QImage image = AnnotationRenderer::render(document);
        QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(image.size(), expected.size());
        for (int y = 0; y < image.height(); ++y)
            QVERIFY2(std::memcmp(image.constScanLine(y), expected.constScanLine(y),
                                 size_t(image.width()) * 4) == 0,
                     qPrintable(QStringLiteral("row %1 differs").arg(y)));
    }

    void crop_data() {
        QTest::addColumn<std::optional<QRectF>>("crop");
        QTest::addColumn<std::optional<QRect>>("pixels");
        QTest::newRow("none") << std::optional<QRectF>() << std::optional<QRect>();
        QTest::newRow("whole pixels")
            << std::optional<QRectF>(QRectF(10, 10, 20, 30)) << std::optional<QRect>(QRect(10, 10, 20, 30));
        QTest::newRow("fractional edges widen") << std::optional<QRectF>(QRectF(10.5, 10.2, 20, 20))
                                                << std::optional<QRect>(QRect(10, 10, 21, 21));
        QTest::newRow("negative width")
            << std::optional<QRectF>(QRectF(30, 10, -20, 20)) << std::optional<QRect>(QRect(10, 10, 20, 20));
        QTest::newRow("partly outside")
            << std::optional<QRectF>(QRectF(-5, 90, 20, 20)) << std::optional<QRect>(QRect(0, 90, 15, 10));
        QTest::newRow("wholly outside")
            << std::optional<QRectF>(QRectF(500, 500, 10, 10)) << std::optional<QRect>();
        QTest::newRow("no area") << std::optional<QRectF>(QRectF(10, 10, 0, 10)) << std::optional<QRect>();
        QTest::newRow("not finite") << std::optional<QRectF>(QRectF(qQNaN(), 0, 10, 10))
                                    << std::optional<QRect>();
    }
    void crop() {
        QFETCH(std::optional<QRectF>, crop);
        QFETCH(std::optional<QRect>, pixels);
        QCOMPARE(AnnotationRenderer::cropPixels(crop, QSize(100, 100)), pixels);
        const QImage image = AnnotationRenderer::render(AnnotationDocument(solidImage(100, 100), 1, crop));
        QCOMPARE(image.size(), pixels ? pixels->size() : QSize(100, 100));
    }

    void roundedPNG() {
        const QImage image = solidImage(40, 40, Qt::red);
        QCOMPARE(AnnotationRenderer::roundedPNG(image, 0.5), AnnotationRenderer::encodePNG(image));
        // Radius beyond half the side: the square becomes a disc.
        const QImage disc = QImage::fromData(AnnotationRenderer::roundedPNG(image, 100), "PNG");
        QCOMPARE(disc.size(), QSize(40, 40));
        QCOMPARE(qAlpha(disc.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(disc.pixel(4, 4)), 0);
        QCOMPARE(qAlpha(disc.pixel(20, 20)), 255);
        QCOMPARE(qAlpha(disc.pixel(1, 20)), 255);
    }

    // Corners cut square by square give the very pixels of the whole picture drawn
    // through the rounded clip, whatever the radius and however small the picture.
    void roundedCutsOnlyTheCorners_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("radius");
        QTest::newRow("4K at 16") << QSize(3840, 2160) << 16.0;
        QTest::newRow("fraction") << QSize(300, 200) << 7.3;
        QTest::newRow("small") << QSize(60, 40) << 12.0;
        QTest::newRow("corners meet") << QSize(30, 12) << 8.0;
        QTest::newRow("disc") << QSize(40, 40) << 100.0;
        QTest::newRow("one pixel high") << QSize(50, 1) << 3.0;
    }
    void roundedCutsOnlyTheCorners() {
        QFETCH(QSize, size);
        QFETCH(double, radius);
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        QRandomGenerator random(5);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = qRgb(int(random.bounded(256)), int(random.bounded(256)), int(random.bounded(256)));
        }
        QImage whole(size, QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::transparent);
        {
            const double r = std::min(radius, std::min(size.width(), size.height()) / 2.0);
            QPainter painter(&whole);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath clip;
            clip.addRoundedRect(QRectF(whole.rect()), r, r);
            painter.setClipPath(clip);
            painter.drawImage(QPointF(0, 0), image);
        }
        const QImage cut = AnnotationRenderer::rounded(image, radius);
        QCOMPARE(cut, whole);
        // The picture given is left as it was.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 255);
    }

    void hideContentForKeepsLeadersAndCircles() {
        AnnotationStyle style;
        style.leaderTip = QPointF(150, 50);
        style.fontSize = 20;
        style.strokeColor = RGBAColor{0, 0, 1, 1};
        style.textOutline = false;
        const AnnotationElement text =
            makeElement(AnnotationKind::text("WWW"), Geometry::point({10, 40}), style);
        AnnotationStyle rect;
        const AnnotationElement box =
            makeElement(AnnotationKind::rectangle(), Geometry::rect({5, 70, 30, 20}), rect);
        const AnnotationDocument document(solidImage(160, 100), 1, std::nullopt, {text, box});
        const auto drawn = [&](std::optional<QUuid> hidden) {
            QImage canvas = solidImage(160, 100, Qt::transparent);
            MosaicEngine mosaic(document.base);
            QPainter painter(&canvas);
            AnnotationRenderer::drawElements(document, painter, mosaic, false, hidden);
            return canvas;
        };
        const QImage shown = drawn(std::nullopt);
        const QImage hidden = drawn(text.id);
        // Glyphs gone, leader still there near its tip, the rectangle unchanged.
        QVERIFY(opaquePixelCount(hidden.copy(10, 40, 40, 20)) < opaquePixelCount(shown.copy(10, 40, 40, 20)));
        QVERIFY(alphaAt(hidden, 145, 50) > 0);
        QCOMPARE(hidden.copy(0, 65, 40, 35), shown.copy(0, 65, 40, 35));
        QCOMPARE(drawn(box.id), shown);
    }

    void dropShadowSizes_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSize>("size");
        QTest::newRow("scale 1") << 1.0 << QSize(148, 98);
        QTest::newRow("scale 2") << 2.0 << QSize(196, 146);
        QTest::newRow("scale 0.5 counts as 1") << 0.5 << QSize(148, 98);
    }
    void dropShadowSizes() {
        QFETCH(double, scale);
        QFETCH(QSize, size);
        const QImage decorated = DropShadowDecorator::decorate(solidImage(100, 50, Qt::gray), scale);
        QCOMPARE(decorated.size(), size);
        QVERIFY(DropShadowDecorator::looksDecorated(decorated));
    }

    void dropShadowInsets() {
        using namespace DropShadowDecorator;
        QCOMPARE(Style::screenshot().insets(), (Insets{18, 24, 30, 24}));
        QCOMPARE((Style{{Layer{2, 10, 0.5}}}).insets(), (Insets{0, 3, 13, 3}));
        QCOMPARE(Style{}.insets(), (Insets{0, 0, 0, 0}));
        const QImage image = solidImage(30, 30, Qt::blue);
        const QImage copy = decorate(image, 1, Style{});
        QCOMPARE(copy.size(), image.size());
        QCOMPARE(copy, image);
        // The shadow falls below: the bottom margin is darker than the top one.
        const QImage decorated = decorate(solidImage(100, 50, Qt::white), 1);
        QVERIFY(qAlpha(decorated.pixel(74, 18 + 50 + 8)) > qAlpha(decorated.pixel(74, 18 - 8)));
    }

    // Large screenshots blur only the frame round their opaque core; the result is the
    // whole-canvas composite, pixel for pixel, with rounded (transparent) corners too.
    void dropShadowOfAnOpaqueCoreMatchesTheWholeComposite_data() {
        QTest::addColumn<bool>("roundedCorners");
        QTest::addColumn<bool>("holeInside");
        QTest::newRow("rounded corners") << true << false;
        QTest::newRow("square") << false << false;
        QTest::newRow("transparent hole: whole canvas") << true << true;
    }
    void dropShadowOfAnOpaqueCoreMatchesTheWholeComposite() {
        QFETCH(bool, roundedCorners);
        QFETCH(bool, holeInside);
        using namespace DropShadowDecorator;
        QImage image = desktopLike(420, 310, false);
        if (roundedCorners) {
            QImage rounded(image.size(), QImage::Format_ARGB32_Premultiplied);
            rounded.fill(Qt::transparent);
            QPainter p(&rounded);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(QRectF(image.rect()), 16, 16);
            p.setClipPath(path);
            p.drawImage(0, 0, image);
            p.end();
            image = rounded;
        }
        if (holeInside)
            image.setPixel(200, 150, 0);
        const double scale = 2;
        const Style style = Style::screenshot();
        const QImage decorated = decorate(image, scale, style);
        const Insets insets = style.insets();
        QImage expected(decorated.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        QPainter painter(&expected);
        const QPointF origin(std::ceil(scale * insets.left), std::ceil(scale * insets.top));
        for (const Layer& layer : style.layers)
            LayerCompositor::paintInLayer(
                painter, QRectF(origin, QSizeF(image.size())),
                LayerCompositor::Shadow{QSizeF(0, -layer.offsetY * scale), layer.blurRadius * scale,
                                        QColor::fromRgbF(0, 0, 0, float(layer.opacity))},
                true, [&](QPainter& p) { p.drawImage(origin, image); });
        painter.end();
        QCOMPARE(decorated, expected);
    }

    void looksDecorated_data() {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<bool>("decorated");
        QImage plain(100, 60, QImage::Format_RGB32);
        plain.fill(Qt::gray);
        QTest::newRow("no alpha") << plain << false;
        QTest::newRow("23 high") << DropShadowDecorator::decorate(solidImage(60, 23), 1).copy(0, 0, 108, 23)
                                 << false;
        QImage hard(100, 60, QImage::Format_ARGB32_Premultiplied);
        hard.fill(Qt::transparent);
        QPainter(&hard).fillRect(QRect(10, 10, 80, 40), Qt::black);
        QTest::newRow("hard edge") << hard << false;
        QTest::newRow("decorated at 2") << DropShadowDecorator::decorate(solidImage(300, 200), 2) << true;
    }
    void looksDecorated() {
        QFETCH(QImage, image);
        QFETCH(bool, decorated);
        QCOMPARE(DropShadowDecorator::looksDecorated(image), decorated);
    }

    void decoratePNG() {
        QVERIFY(DropShadowDecorator::decoratePNG("not an image", 1).isEmpty());
        const QByteArray png = DropShadowDecorator::decoratePNG(PngWriter::encode(solidImage(40, 30)), 1);
        const QImage image = QImage::fromData(png, "PNG");
        QCOMPARE(image.size(), QSize(88, 78));
        QVERIFY(DropShadowDecorator::looksDecorated(image));
    }
};

QTEST_MAIN(TestRenderOutput)
#include "tst_render_output.moc"
