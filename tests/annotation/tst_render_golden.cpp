// One document holding every element kind, flattened and compared with a reference
// image that was produced by this test and checked by eye. Set
// BRENZA_WRITE_GOLDEN=1 to write the reference anew after an intended change.
#include "AnnotationBuilders.h"
#include "RenderTestSupport.h"
#include <QBuffer>
#include <QFile>
#include <QTest>

namespace {

const QString goldenPath = QStringLiteral(BRENZA_FIXTURES_DIR "/annotation/every-kind.png");

QImage baseImage() {
    QImage base(480, 320, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&base);
    QLinearGradient gradient(0, 0, 480, 320);
    gradient.setColorAt(0, QColor(235, 240, 250));
    gradient.setColorAt(1, QColor(180, 200, 230));
    painter.fillRect(base.rect(), gradient);
    for (int i = 0; i < 12; ++i)
        painter.fillRect(QRect(20 + i * 38, 200, 30, 90), QColor::fromHsv(i * 30, 200, 220));
    painter.fillRect(QRect(300, 20, 160, 80), QColor(40, 40, 40));
    for (int y = 30; y < 95; y += 12)
        painter.fillRect(QRect(310, y, 20 + (y * 7) % 120, 5), Qt::white);
    return base;
}

AnnotationStyle styled(const std::function<void(AnnotationStyle&)>& edit) {
    AnnotationStyle style;
    edit(style);
    return style;
}

QByteArray pictureBytes() {
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(QColor(250, 200, 40));
    QPainter(&picture).fillRect(QRect(6, 4, 12, 8), QColor(30, 120, 60));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

AnnotationDocument everyKind() {
    TranslatedBlock block;
    block.source = QStringLiteral("Bonjour le monde");
    block.target = QStringLiteral("Hello world, drawn in place of its source");
    AnnotationImage picture{QUuid::createUuid(), pictureBytes(), 24, 16};
    const QList<AnnotationElement> elements{
        makeElement(AnnotationKind::blur(), Geometry::rect({300, 20, 80, 80}), styled([](AnnotationStyle& s) {
                        s.blurRadius = 6;
                        s.cornerRadius = 8;
                        s.textOutline = false;
                    })),
        makeElement(AnnotationKind::mosaic(), Geometry::rect({380, 20, 80, 80}),
                    styled([](AnnotationStyle& s) {
                        s.mosaicBlockSize = 10;
                        s.shadow = true;
                        s.rotation = 15;
                        s.outlineWidth = 3;
                        s.strokeColor = RGBAColor::Palette::white;
                    })),
        makeElement(AnnotationKind::spotlight(), Geometry::rect({20, 190, 130, 110}),
                    styled([](AnnotationStyle& s) {
                        s.cornerRadius = 12;
                        s.textOutline = false;
                        s.shadow = true;
                    })),
        makeElement(AnnotationKind::rectangle(), Geometry::rect({20, 20, 120, 70}),
                    styled([](AnnotationStyle& s) {
                        s.fillColor = RGBAColor::Palette::yellow.withAlpha(0.6);
                        s.shadow = true;
                        s.cornerRadius = 10;
                    })),
        makeElement(AnnotationKind::ellipse(), Geometry::rect({160, 20, 120, 70}),
                    styled([](AnnotationStyle& s) {
                        s.strokeColor = RGBAColor::Palette::blue;
                        s.dashed = true;
                        s.lineWidth = 3;
                    })),
        makeElement(AnnotationKind::arrow(), Geometry::segment({40, 130}, {200, 110}),
                    styled([](AnnotationStyle& s) {
                        s.outline = true;
                        s.shadow = true;
                        s.lineWidth = 5;
                    })),
        makeElement(AnnotationKind::arrow(), Geometry::segment({40, 170}, {200, 160}),
                    styled([](AnnotationStyle& s) {
                        s.curvature = 30;
                        s.dashed = true;
                        s.strokeColor = RGBAColor::Palette::green;
                    })),
        makeElement(AnnotationKind::line(), Geometry::segment({220, 110}, {290, 170}),
                    styled([](AnnotationStyle& s) {
                        s.outline = true;
                        s.strokeColor = RGBAColor::Palette::blue;
                    })),
        makeElement(AnnotationKind::freehand(),
                    Geometry::path({{220, 190}, {240, 210}, {260, 195}, {285, 225}}),
                    styled([](AnnotationStyle& s) {
                        s.lineWidth = 5;
                        s.rotation = 20;
                    })),
        makeElement(AnnotationKind::highlighter(), Geometry::path({{300, 130}, {460, 130}}),
                    styled([](AnnotationStyle& s) {
                        s.strokeColor = RGBAColor::Palette::yellow;
                        s.lineWidth = 6;
                    })),
        makeElement(AnnotationKind::text(QStringLiteral("Annotated\n\nthird line")),
                    Geometry::point({300, 150}), styled([](AnnotationStyle& s) {
                        s.fontSize = 18;
                        s.leaderTip = QPointF(270, 250);
                    })),
        makeElement(AnnotationKind::stepBadge(QStringLiteral("1")), Geometry::point({420, 250}),
                    styled([](AnnotationStyle& s) {
                        s.fontSize = 16;
                        s.leaderTip = QPointF(460, 300);
                    })),
        makeElement(AnnotationKind::stepBadge(QStringLiteral("B")), Geometry::point({360, 250}),
                    styled([](AnnotationStyle& s) {
                        s.fontSize = 14;
                        s.strokeColor = RGBAColor::Palette::white;
                        s.rotation = 30;
                    })),
        makeElement(AnnotationKind::magnifier(), Geometry::rect({170, 230, 60, 60}),
                    styled([](AnnotationStyle& s) {
                        s.magnifierZoom = 2;
                        s.cornerRadius = 30;
                        s.lineWidth = 2;
                        s.strokeColor = RGBAColor::Palette::white;
                    })),
        makeElement(AnnotationKind::image(picture), Geometry::rect({240, 255, 48, 32}),
                    styled([](AnnotationStyle& s) { s.rotation = -10; })),
        makeElement(AnnotationKind::translatedText(block), Geometry::rect({20, 100, 0, 0}).translated({0, 0}),
                    styled([](AnnotationStyle&) {})),
        makeElement(AnnotationKind::translatedText(block), Geometry::rect({300, 270, 110, 40}),
                    styled([](AnnotationStyle& s) {
                        s.fillColor = RGBAColor::Palette::white;
                        s.strokeColor = RGBAColor::Palette::black;
                        s.fontSize = 11;
                    })),
        makeElement(AnnotationKind::watermark(QStringLiteral("DRAFT")), Geometry::point({0, 0}),
                    styled([](AnnotationStyle& s) {
                        s.fontSize = 22;
                        s.strokeColor = RGBAColor::Palette::black.withAlpha(0.12);
                        s.textOutline = false;
                        s.watermarkSpacing = 2;
                    })),
    };
    return AnnotationDocument(baseImage(), 1, std::nullopt, elements);
}

} // namespace

class TestRenderGolden : public QObject {
    Q_OBJECT
private slots:
    void everyKindMatchesTheReference() {
        const QByteArray png = AnnotationRenderer::renderPNG(everyKind());
        QVERIFY(!png.isEmpty());
        const QImage rendered = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32);
        if (qEnvironmentVariableIntValue("BRENZA_WRITE_GOLDEN") == 1) {
            QFile file(goldenPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(png);
            QSKIP("reference written");
        }
        const QImage golden = QImage(goldenPath).convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!golden.isNull(), "missing reference image");
        QCOMPARE(rendered.size(), golden.size());
        // Anti-aliasing and glyph rasterisation may move a few levels on another machine.
        int differing = 0;
        for (int y = 0; y < golden.height(); ++y)
            for (int x = 0; x < golden.width(); ++x) {
                const QRgb a = rendered.pixel(x, y), b = golden.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                differing += d > 24;
            }
        QVERIFY2(differing <= golden.width() * golden.height() / 200, qPrintable(QString::number(differing)));
    }
};

QTEST_MAIN(TestRenderGolden)
#include "tst_render_golden.moc"
