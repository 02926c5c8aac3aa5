#include "translation/BackdropSampler.h"

#include <QPainter>
#include <QTest>

using BackdropSampler::Colors;

Q_DECLARE_METATYPE(RGBAColor)

namespace {

RGBAColor grey(int value) {
    return {value / 255.0, value / 255.0, value / 255.0, 1.0};
}

RGBAColor rgb(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0, 1.0};
}

// A page with "text" in the box (20, 20, 40, 20): bars of the ink colour covering
// about half of it. The region around the box is sampled at full size.
QImage page(const QColor& paper, const QColor& ink) {
    QImage image(100, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(paper);
    QPainter painter(&image);
    for (int x = 22; x < 58; x += 4)
        painter.fillRect(x, 22, 2, 16, ink);
    return image;
}

const QRectF textBox(20, 20, 40, 20);

} // namespace

class TestTranslationBackdrop : public QObject {
    Q_OBJECT
private slots:
    void colors_data() {
        QTest::addColumn<QColor>("paper");
        QTest::addColumn<QColor>("ink");
        QTest::addColumn<RGBAColor>("backdrop");
        QTest::addColumn<RGBAColor>("foreground");
        QTest::newRow("black on white") << QColor(Qt::white) << QColor(Qt::black) << grey(248) << grey(8);
        QTest::newRow("uniform white, no text")
            << QColor(Qt::white) << QColor(Qt::white) << grey(248) << RGBAColor::Palette::black;
        QTest::newRow("near-white paper")
            << QColor(0xF3, 0xF4, 0xF2) << QColor(0x10, 0x10, 0x10) << grey(248) << grey(24);
        // 136 against 248 contrasts by about 3.3: too weak, black reads better.
        QTest::newRow("mid-grey text")
            << QColor(Qt::white) << QColor(0x88, 0x88, 0x88) << grey(248) << RGBAColor::Palette::black;
        // 104 contrasts by about 5.2 and is kept.
        QTest::newRow("dark grey text")
            << QColor(Qt::white) << QColor(0x68, 0x68, 0x68) << grey(248) << grey(104);
        QTest::newRow("white on blue")
            << QColor(0x20, 0x40, 0xA0) << QColor(Qt::white) << rgb(40, 72, 168) << grey(248);
        QTest::newRow("dark blue, weak text") << QColor(0x20, 0x40, 0xA0) << QColor(0x30, 0x50, 0xB0)
                                              << rgb(40, 72, 168) << RGBAColor::Palette::white;
    }
    void colors() {
        QFETCH(QColor, paper);
        QFETCH(QColor, ink);
        QFETCH(RGBAColor, backdrop);
        QFETCH(RGBAColor, foreground);
        const Colors found = BackdropSampler::colors(page(paper, ink), textBox);
        QCOMPARE(found.backdrop, backdrop);
        QCOMPARE(found.foreground, foreground);
    }

    void smallSharesNeverBecomeTheTextColour_data() {
        QTest::addColumn<int>("side");
        QTest::addColumn<RGBAColor>("foreground");
        // 38 x 38 inside pixels after the one-pixel inset: 3 % is 43 pixels.
        QTest::newRow("36 pixels") << 6 << RGBAColor::Palette::black;
        QTest::newRow("49 pixels") << 7 << rgb(136, 8, 8);
    }
    void smallSharesNeverBecomeTheTextColour() {
        QFETCH(int, side);
        QFETCH(RGBAColor, foreground);
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter(&image).fillRect(40, 40, side, side, QColor(0x80, 0, 0));
        QCOMPARE(BackdropSampler::colors(image, QRectF(20, 20, 40, 40)).foreground, foreground);
    }

    void unsampleableRegionsGiveWhiteAndBlack() {
        const Colors plain{RGBAColor::Palette::white, RGBAColor::Palette::black};
        QImage thin(1, 50, QImage::Format_ARGB32_Premultiplied);
        thin.fill(Qt::red);
        QCOMPARE(BackdropSampler::colors(thin, QRectF(0, 10, 1, 10)), plain);
        QImage red(100, 60, QImage::Format_ARGB32_Premultiplied);
        red.fill(Qt::red);
        QCOMPARE(BackdropSampler::colors(red, QRectF(300, 10, 20, 10)), plain);
        QCOMPARE(BackdropSampler::colors(red, QRectF(qQNaN(), 10, 20, 10)), plain);
        QCOMPARE(BackdropSampler::colors(QImage(), textBox), plain);
        // Growing by three pixels reaches one pixel column into the image: too narrow.
        QCOMPARE(BackdropSampler::colors(red, QRectF(102, 10, 10, 10)), plain);
        // Two columns are enough.
        QCOMPARE(BackdropSampler::colors(red, QRectF(101, 10, 10, 10)).backdrop, rgb(248, 8, 8));
    }

    void sampleIsAtMost48PixelsLong() {
        QImage image(500, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(10, 20, 30));
        // The grown region of a 400 x 100 box: 406 x 106, scaled by 48 / 406.
        const auto pixels = BackdropSampler::Pixels::make(image, QRect(47, 47, 406, 106));
        QVERIFY(pixels);
        QCOMPARE(pixels->width, 48);
        QCOMPARE(pixels->height, 12);
        QCOMPARE(pixels->bytesPerRow, 192);
        QCOMPARE(pixels->bytes.size(), 192 * 12);
        QCOMPARE(pixels->bytes.left(4), QByteArray("\x0a\x14\x1e\xff", 4));
        // Small regions are not enlarged; a region off the image yields nothing.
        QCOMPARE(BackdropSampler::Pixels::make(image, QRect(0, 0, 5, 3))->width, 5);
        QVERIFY(!BackdropSampler::Pixels::make(image, QRect(600, 0, 5, 3)));
        // Alpha stays premultiplied.
        QImage clear(4, 4, QImage::Format_ARGB32_Premultiplied);
        clear.fill(QColor(255, 0, 0, 128));
        const QByteArray bytes = BackdropSampler::Pixels::make(clear, clear.rect())->bytes;
        QCOMPARE(uchar(bytes[3]), uchar(128));
        QVERIFY(qAbs(uchar(bytes[0]) - 128) <= 1);
    }

    void unified() {
        const Colors white{grey(248), grey(8)};
        const Colors nearWhite{{0.93, 0.95, 0.95, 1}, {0.2, 0.2, 0.2, 1}}; // distance about 0.05
        const Colors blue{rgb(8, 8, 248), grey(248)};
        QCOMPARE(BackdropSampler::unified({white, nearWhite, blue}, 0.12),
                 (QList<Colors>{white, white, blue}));
        QCOMPARE(BackdropSampler::unified({blue, nearWhite, white}, 0.12),
                 (QList<Colors>{blue, nearWhite, nearWhite}));
        QCOMPARE(BackdropSampler::unified({nearWhite}, 0.12), QList<Colors>{nearWhite});
        QCOMPARE(BackdropSampler::unified({}, 0.12), QList<Colors>{});
        // Equal counts: the earliest entry is the reference.
        QCOMPARE(BackdropSampler::unified({blue, white}, 0.12), (QList<Colors>{blue, white}));
        QCOMPARE(BackdropSampler::sameBackgroundTolerance, 0.12);
    }

    void luminanceAndContrast() {
        QCOMPARE(BackdropSampler::luminance(RGBAColor::Palette::black), 0.0);
        QVERIFY(qFuzzyCompare(BackdropSampler::luminance(RGBAColor::Palette::white), 1.0));
        QVERIFY(qFuzzyCompare(
            BackdropSampler::contrastRatio(RGBAColor::Palette::black, RGBAColor::Palette::white), 21.0));
        // Linear below 0.03928.
        QVERIFY(qFuzzyCompare(BackdropSampler::luminance({0.03, 0.03, 0.03, 1}), 0.03 / 12.92));
        QCOMPARE(qRound(BackdropSampler::contrastRatio(grey(136), grey(248)) * 10), 33);
        QCOMPARE(qRound(BackdropSampler::contrastRatio(grey(248), grey(104)) * 10), 52);
    }
};

QTEST_GUILESS_MAIN(TestTranslationBackdrop)
#include "tst_Backdrop.moc"
