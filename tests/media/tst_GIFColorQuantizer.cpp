#include "media/GIFColorQuantizer.h"

#include <QTest>

using Colors = std::vector<uint32_t>;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes filled(int width, int height, uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha) {
    Bytes bytes;
    for (int i = 0; i < width * height; ++i)
        bytes.insert(bytes.end(), {blue, green, red, alpha});
    return bytes;
}

uint32_t colorAt(const Bytes& bytes, size_t pixel) {
    return uint32_t(bytes[pixel * 4 + 2]) << 16 | uint32_t(bytes[pixel * 4 + 1]) << 8 | bytes[pixel * 4];
}

} // namespace

class TestGIFColorQuantizer : public QObject {
    Q_OBJECT

private slots:
    void nearestTable_data();
    void nearestTable();
    void keepsTheFirst256Colours();
    void emptyPaletteChangesNothing();
    void ditherFixture();
    void ditherToIndicesMatchesThePixels();
    void onePaletteColourPaintsEverything();
    void ditheringKeepsTheMeanOfAFlatArea();
    void aPixelTakesItsTrulyNearestColour_data();
    void aPixelTakesItsTrulyNearestColour();
    void unseenErrorsAreNotSpread();
    void sharpEdgesDoNotSpeckle();
    void shortBuffersAreLeftAlone();
    void imageFromBGRA();
    void samplePixels_data();
    void samplePixels();
    void quantizedImage();
    void nearestIndicesWithoutDiffusion();
};

void TestGIFColorQuantizer::nearestTable_data() {
    QTest::addColumn<Colors>("palette");
    QTest::addColumn<int>("tableIndex");
    QTest::addColumn<int>("expected");
    // Cell 0 has its centre at (4, 4, 4).
    QTest::newRow("the cell centre decides, not the colour") << Colors{0x000000, 0x070707} << 0 << 1;
    QTest::newRow("a tie goes to the earlier colour") << Colors{0x000000, 0x080808} << 0 << 0;
    QTest::newRow("a tie goes to the earlier colour, reversed") << Colors{0x080808, 0x000000} << 0 << 0;
    QTest::newRow("white cell picks white") << Colors{0x000000, 0xFFFFFF} << 32767 << 1;
    QTest::newRow("pure red cell") << Colors{0x0000FF, 0x00FF00, 0xFF0000} << (31 << 10) << 2;
    QTest::newRow("pure green cell") << Colors{0x0000FF, 0x00FF00, 0xFF0000} << (31 << 5) << 1;
}

void TestGIFColorQuantizer::nearestTable() {
    QFETCH(Colors, palette);
    QFETCH(int, tableIndex);
    QFETCH(int, expected);
    const GIFColorQuantizer quantizer(palette);
    QCOMPARE(quantizer.nearestTable().size(), size_t(32768));
    QCOMPARE(int(quantizer.nearestTable()[static_cast<size_t>(tableIndex)]), expected);
}

void TestGIFColorQuantizer::keepsTheFirst256Colours() {
    Colors colors;
    for (uint32_t i = 0; i < 300; ++i)
        colors.push_back((i * 0x00010307u) & 0xFFFFFFu);
    const GIFColorQuantizer quantizer(colors);
    QCOMPARE(quantizer.palette(), Colors(colors.begin(), colors.begin() + 256));
    QCOMPARE(quantizer.reds().size(), size_t(256));
    QCOMPARE(quantizer.reds()[5], float((colors[5] >> 16) & 255));
    QCOMPARE(quantizer.greens()[5], float((colors[5] >> 8) & 255));
    QCOMPARE(quantizer.blues()[5], float(colors[5] & 255));
    // A kept colour finds itself, or a colour of the same 15-bit cell, in the table.
    const auto cell = [](uint32_t rgb) {
        return ((rgb >> 19) & 31) << 10 | ((rgb >> 11) & 31) << 5 | ((rgb >> 3) & 31);
    };
    for (const int i : {0, 5, 128, 255}) {
        const uint8_t entry = quantizer.nearestTable()[cell(colors[size_t(i)])];
        QCOMPARE(cell(quantizer.palette()[entry]), cell(colors[size_t(i)]));
    }
}

void TestGIFColorQuantizer::emptyPaletteChangesNothing() {
    const GIFColorQuantizer quantizer(Colors{});
    QVERIFY(std::all_of(quantizer.nearestTable().begin(), quantizer.nearestTable().end(),
                        [](uint8_t entry) { return entry == 0; }));
    Bytes pixels = filled(3, 2, 10, 20, 30, 40);
    const Bytes before = pixels;
    quantizer.ditherInPlace(pixels, 3, 2);
    QCOMPARE(pixels, before);
    QVERIFY(quantizer.ditherToIndices(pixels, 3, 2).empty());
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(quantizer.quantizedImage(image).isNull());
}

// 50% grey through black and white, worked by hand: the first pixel's cell centre (132)
// is nearer white, its error of -127 turns the next pixel black, and so on to a checkerboard.
void TestGIFColorQuantizer::ditherFixture() {
    const GIFColorQuantizer quantizer(Colors{0x000000, 0xFFFFFF});
    Bytes pixels = filled(2, 2, 128, 128, 128, 0);
    const std::vector<uint8_t> indices = quantizer.ditherToIndices(pixels, 2, 2);
    QCOMPARE(indices, (std::vector<uint8_t>{1, 0, 0, 1}));
    const Bytes expected = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255};
    QCOMPARE(pixels, expected);

    Bytes again = filled(2, 2, 128, 128, 128, 7);
    quantizer.ditherInPlace(again, 2, 2);
    QCOMPARE(again, expected);
}

void TestGIFColorQuantizer::ditherToIndicesMatchesThePixels() {
    const Colors palette = {0x101010, 0x3060A0, 0x80FF20, 0xE0E0E0, 0xFF0000};
    const GIFColorQuantizer quantizer(palette);
    Bytes pixels;
    for (int i = 0; i < 40 * 30; ++i)
        pixels.insert(pixels.end(), {uint8_t(i * 7), uint8_t(i * 3), uint8_t(i), 200});
    const std::vector<uint8_t> indices = quantizer.ditherToIndices(pixels, 40, 30);
    QCOMPARE(indices.size(), size_t(1200));
    for (size_t i = 0; i < indices.size(); ++i) {
        QCOMPARE(colorAt(pixels, i), palette[indices[i]]);
        QCOMPARE(pixels[i * 4 + 3], uint8_t(255));
    }
}

void TestGIFColorQuantizer::onePaletteColourPaintsEverything() {
    const GIFColorQuantizer quantizer(Colors{0x336699});
    Bytes pixels;
    for (int i = 0; i < 5 * 4; ++i)
        pixels.insert(pixels.end(), {uint8_t(i * 13), uint8_t(255 - i), uint8_t(i * 40), uint8_t(i)});
    quantizer.ditherInPlace(pixels, 5, 4);
    QCOMPARE(pixels, filled(5, 4, 0x99, 0x66, 0x33, 255));
}

void TestGIFColorQuantizer::ditheringKeepsTheMeanOfAFlatArea() {
    // Levels 64 and 76: a flat 67 lies a quarter of the way up.
    const GIFColorQuantizer quantizer(Colors{0x404040, 0x4C4C4C});
    Bytes pixels = filled(64, 64, 67, 67, 67, 255);
    quantizer.ditherInPlace(pixels, 64, 64);
    int upper = 0;
    for (size_t i = 0; i < 64 * 64; ++i)
        upper += colorAt(pixels, i) == 0x4C4C4C ? 1 : 0;
    // About a quarter of the upper colour; no diffusion would give none.
    QVERIFY2(std::abs(upper / 4096.0 - 0.25) < 0.05, qPrintable(QString::number(upper)));
}

void TestGIFColorQuantizer::aPixelTakesItsTrulyNearestColour_data() {
    QTest::addColumn<Colors>("palette");
    QTest::addColumn<uint32_t>("color");
    QTest::addColumn<uint32_t>("expected");
    // The table gives the grey for this cell (its centre is 4, 4, 4); the pixel is black.
    QTest::newRow("black stays black beside a grey of its cell")
        << Colors{0x000000, 0x070707} << 0x000000u << 0x000000u;
    QTest::newRow("the grey stays grey") << Colors{0x000000, 0x070707} << 0x070707u << 0x070707u;
    QTest::newRow("nearest across the cell's edge") << Colors{0x000000, 0x0A0A0A} << 0x070707u << 0x0A0A0Au;
    QTest::newRow("a tie goes to the earlier colour") << Colors{0x0A0A0A, 0x000000} << 0x050505u << 0x0A0A0Au;
    QTest::newRow("a tie goes to the earlier colour, reversed")
        << Colors{0x000000, 0x0A0A0A} << 0x050505u << 0x000000u;
}

void TestGIFColorQuantizer::aPixelTakesItsTrulyNearestColour() {
    QFETCH(Colors, palette);
    QFETCH(uint32_t, color);
    QFETCH(uint32_t, expected);
    const GIFColorQuantizer quantizer(palette);
    Bytes pixel = filled(1, 1, uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16), 0);
    quantizer.ditherInPlace(pixel, 1, 1);
    QCOMPARE(colorAt(pixel, 0), expected);
    QCOMPARE(
        quantizer.nearestIndices(filled(1, 1, uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16), 0),
                                 1, 1),
        std::vector<uint8_t>{uint8_t(std::find(palette.begin(), palette.end(), expected) - palette.begin())});
}

// A flat area two levels off its nearest colour stays that colour: no dots of the next one.
void TestGIFColorQuantizer::unseenErrorsAreNotSpread() {
    const GIFColorQuantizer quantizer(Colors{0x404040, 0x808080});
    Bytes pixels = filled(64, 64, 0x42, 0x42, 0x42, 255);
    quantizer.ditherInPlace(pixels, 64, 64);
    QCOMPARE(pixels, filled(64, 64, 0x40, 0x40, 0x40, 255));
}

// A line of anti-aliased text (a grey the palette lacks) over a grey background: the large
// error of the line does not turn the background below it white.
void TestGIFColorQuantizer::sharpEdgesDoNotSpeckle() {
    const GIFColorQuantizer quantizer(Colors{0x000000, 0xE0E0E0, 0xFFFFFF});
    Bytes pixels = filled(32, 1, 0x6A, 0x6A, 0x6A, 255);
    const Bytes background = filled(32, 1, 0xE0, 0xE0, 0xE0, 255);
    pixels.insert(pixels.end(), background.begin(), background.end());
    quantizer.ditherInPlace(pixels, 32, 2);
    QCOMPARE(Bytes(pixels.begin() + 32 * 4, pixels.end()), background);
}

void TestGIFColorQuantizer::shortBuffersAreLeftAlone() {
    const GIFColorQuantizer quantizer(Colors{0x000000, 0xFFFFFF});
    Bytes pixels = filled(4, 4, 90, 90, 90, 1);
    pixels.pop_back();
    const Bytes before = pixels;
    quantizer.ditherInPlace(pixels, 4, 4);
    QCOMPARE(pixels, before);
    quantizer.ditherInPlace(pixels, 0, 4);
    quantizer.ditherInPlace(pixels, 4, -1);
    QCOMPARE(pixels, before);
    QVERIFY(quantizer.nearestIndices(pixels, 4, 4).empty());
}

void TestGIFColorQuantizer::imageFromBGRA() {
    Bytes pixels = {1, 2, 3, 255, 40, 50, 60, 255, 7, 8, 9, 255, 0, 0, 0, 0};
    const QImage image = GIFColorQuantizer::imageFromBGRA(pixels, 2, 2);
    QCOMPARE(image.size(), QSize(2, 2));
    QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(image.pixel(0, 0), qRgba(3, 2, 1, 255));
    QCOMPARE(image.pixel(1, 0), qRgba(60, 50, 40, 255));
    QCOMPARE(image.pixel(0, 1), qRgba(9, 8, 7, 255));
    pixels[0] = 99; // the image holds a copy
    QCOMPARE(image.pixel(0, 0), qRgba(3, 2, 1, 255));

    pixels.pop_back();
    QVERIFY(GIFColorQuantizer::imageFromBGRA(pixels, 2, 2).isNull());
    QVERIFY(GIFColorQuantizer::imageFromBGRA({}, 1000, 1000).isNull());
    QVERIFY(GIFColorQuantizer::imageFromBGRA(pixels, 0, 2).isNull());
}

void TestGIFColorQuantizer::samplePixels_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("expectedCount");
    QTest::addColumn<int>("expectedStep");
    QTest::newRow("100 x 100: every pixel") << QSize(100, 100) << 10000 << 1;
    QTest::newRow("200 x 100: every pixel") << QSize(200, 100) << 20000 << 1;
    QTest::newRow("1000 x 1000: every 83rd") << QSize(1000, 1000) << 12049 << 83;
}

void TestGIFColorQuantizer::samplePixels() {
    QFETCH(QSize, size);
    QFETCH(int, expectedCount);
    QFETCH(int, expectedStep);
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    const Colors samples = GIFColorQuantizer::samplePixels(image, 12000);
    QCOMPARE(static_cast<int>(samples.size()), expectedCount);
    for (size_t i : {size_t(0), size_t(1), samples.size() - 1}) {
        const int pixel = static_cast<int>(i) * expectedStep;
        const int x = pixel % size.width();
        const int y = pixel / size.width();
        QCOMPARE(samples[i], uint32_t(x % 256) << 16 | uint32_t(y % 256) << 8 | uint32_t((x + y) % 256));
    }
    QVERIFY(GIFColorQuantizer::samplePixels(QImage(), 12000).empty());
}

void TestGIFColorQuantizer::quantizedImage() {
    const Colors palette = {0x000000, 0x0000FF, 0xFF0000, 0xFFFFFF};
    const GIFColorQuantizer quantizer(palette);
    QImage image(30, 20, QImage::Format_ARGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            image.setPixel(x, y, qRgba(x * 8, 0, y * 12, 255));
    const QImage quantized = quantizer.quantizedImage(image);
    QCOMPARE(quantized.size(), image.size());
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            const QRgb pixel = quantized.pixel(x, y);
            QCOMPARE(qAlpha(pixel), 255);
            QVERIFY(std::find(palette.begin(), palette.end(), pixel & 0xFFFFFFu) != palette.end());
        }
    QVERIFY(quantizer.quantizedImage(QImage()).isNull());
}

void TestGIFColorQuantizer::nearestIndicesWithoutDiffusion() {
    const GIFColorQuantizer quantizer(Colors{0x000000, 0xFFFFFF});
    const Bytes pixels = filled(8, 8, 100, 100, 100, 255);
    // Without diffusion a flat area stays flat.
    QCOMPARE(quantizer.nearestIndices(pixels, 8, 8), std::vector<uint8_t>(64, 0));
}

QTEST_APPLESS_MAIN(TestGIFColorQuantizer)
#include "tst_GIFColorQuantizer.moc"
