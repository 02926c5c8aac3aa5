// Grey frames, patches, the full-grey cache, transposition and the axis detector.
#include "scroll/ScrollAxis.h"
#include "scroll/ScrollAxisDetector.h"
#include "scroll/ScrollFullGray.h"
#include "scroll/ScrollFullGrayCache.h"
#include "scroll/ScrollPatch.h"
#include "scroll/ScrollTranspose.h"

#include "ScrollSynthetic.h"

#include <QTest>

using Kind = ScrollStitcherResult::Kind;

namespace {
ScrollPatch patchOf(int width, std::vector<float> values) {
    return ScrollPatch{width, int(values.size()) / width, std::move(values)};
}
} // namespace

class TestScrollGray : public QObject {
    Q_OBJECT

private slots:
    void greyBytesAreEqualForBothPixelLayouts() {
        const QImage picture = ScrollSynthetic::texturedPage(37, 9, 5);
        const QImage argb = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        const auto a = ScrollPatch::fastGray(argb, 37, 37);
        const auto b = ScrollPatch::fastGray(rgba, 37, 37);
        QVERIFY(a && b);
        QCOMPARE(*a, *b);
        // (77 R + 150 G + 29 B) / 256 as an integer quotient, alpha ignored.
        const QRgb p = picture.pixel(3, 4);
        QCOMPARE(int((*a)[4 * 37 + 3]), (77 * qRed(p) + 150 * qGreen(p) + 29 * qBlue(p)) / 256);
    }

    void unsupportedLayoutsFallBackToConversion_data() {
        QTest::addColumn<int>("format");
        QTest::newRow("16 bits per component") << int(QImage::Format_RGBA64);
        QTest::newRow("24-bit RGB") << int(QImage::Format_RGB888);
        QTest::newRow("8-bit grey") << int(QImage::Format_Grayscale8);
    }
    void unsupportedLayoutsFallBackToConversion() {
        QFETCH(int, format);
        const QImage image = ScrollSynthetic::texturedPage(50, 20, 3).convertToFormat(QImage::Format(format));
        QVERIFY(!ScrollPatch::fastGray(image, 50, 50));
        const auto patch = ScrollPatch::fromImage(image, 384, 0);
        QVERIFY(patch);
        QCOMPARE(patch->width, 50);
        QCOMPARE(patch->height, 20);
        QVERIFY(ScrollFullGray::fromImage(image, 0));
    }

    void patchInsetAndWidth_data() {
        QTest::addColumn<int>("imageWidth");
        QTest::addColumn<int>("maxColumns");
        QTest::addColumn<int>("inset");
        QTest::addColumn<int>("expectedWidth");
        QTest::newRow("100 wide, inset 30 is not cut") << 100 << 384 << 30 << 100;
        QTest::newRow("100 wide, inset 20 is cut") << 100 << 384 << 20 << 80;
        QTest::newRow("max columns above the width") << 300 << 1000 << 12 << 288;
        QTest::newRow("squeezed to max columns") << 1440 << 384 << 32 << 384;
        QTest::newRow("no columns wanted") << 100 << 0 << 0 << -1;
    }
    void patchInsetAndWidth() {
        QFETCH(int, imageWidth);
        QFETCH(int, maxColumns);
        QFETCH(int, inset);
        QFETCH(int, expectedWidth);
        const QImage image = ScrollSynthetic::texturedPage(imageWidth, 12, 1);
        const auto patch = ScrollPatch::fromImage(image, maxColumns, inset);
        if (expectedWidth < 0) {
            QVERIFY(!patch);
            return;
        }
        QVERIFY(patch);
        QCOMPARE(patch->width, expectedWidth);
        QCOMPARE(patch->height, 12);
        if (expectedWidth == imageWidth - (imageWidth > 4 * inset ? inset : 0)) {
            // Unscaled: the samples are the grey bytes themselves.
            const auto grey = ScrollPatch::fastGray(image, expectedWidth, expectedWidth);
            QCOMPARE(patch->pixels[7], float((*grey)[7]));
        }
    }

    // A large frame is converted in bands on several threads: it must come out as each of
    // its rows does alone, the band edges included.
    void largeFramesEqualTheirRowsOneByOne_data() {
        QTest::addColumn<int>("imageWidth");
        QTest::addColumn<int>("maxColumns");
        QTest::newRow("full width") << 1440 << 1440;
        QTest::newRow("1440 squeezed to 384") << 1440 << 384;
        QTest::newRow("2880 squeezed to 384") << 2880 << 384;
        QTest::newRow("uneven squeeze") << 1001 << 383;
    }
    void largeFramesEqualTheirRowsOneByOne() {
        QFETCH(int, imageWidth);
        QFETCH(int, maxColumns);
        const QImage image = ScrollSynthetic::texturedPage(imageWidth, 700, 9);
        const auto patch = ScrollPatch::fromImage(image, maxColumns, 0);
        const auto bytes = ScrollPatch::fastGray(image, imageWidth, patch ? patch->width : 1);
        QVERIFY(patch && bytes);
        QCOMPARE(patch->height, 700);
        for (int y = 0; y < image.height(); ++y) {
            const auto row = ScrollPatch::fromImage(image.copy(0, y, imageWidth, 1), maxColumns, 0);
            QVERIFY(row);
            const float* whole = patch->row(y);
            if (!std::equal(row->pixels.begin(), row->pixels.end(), whole))
                QFAIL(qPrintable(QStringLiteral("row %1 differs").arg(y)));
            for (int x = 0; x < patch->width; ++x)
                if (float((*bytes)[std::size_t(y) * std::size_t(patch->width) + std::size_t(x)]) != whole[x])
                    QFAIL(qPrintable(QStringLiteral("grey byte %1, %2 differs").arg(x).arg(y)));
        }
    }

    void fullGrayInsetAndRates() {
        const QImage image = ScrollSynthetic::texturedPage(100, 10, 2);
        QCOMPARE(ScrollFullGray::fromImage(image, 30)->width, 100);
        QCOMPARE(ScrollFullGray::fromImage(image, 20)->width, 80);

        // Columns alternate 0 and 200 in every row: every adjacent pair is an edge.
        ScrollFullGray stripes{8, 4, {}};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                stripes.bytes.push_back(x % 2 ? 200 : 0);
        // Two blocks of 4 columns; the last pair of the last block is not counted.
        QCOMPARE(stripes.edgeRates(0, 4, 2, 12, 1), (std::vector<double>{1.0, 0.75}));
        // Against itself shifted by two rows nothing differs; by zero rows neither.
        QCOMPARE(stripes.mismatchRates(stripes, 2, 0, 2, 2, 12, 1), (std::vector<double>{0.0, 0.0}));
        ScrollFullGray flat{8, 4, std::vector<std::uint8_t>(32, 0)};
        // Half of the pixels of the striped frame differ from the flat one.
        QCOMPARE(flat.mismatchRates(stripes, 0, 0, 4, 2, 12, 2), (std::vector<double>{0.5, 0.5}));
    }

    void coarsening_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("rowScale");
        QTest::addColumn<int>("expectedRows");
        QTest::newRow("10 rows by 4 drops rows 8 and 9") << 10 << 4 << 2;
        QTest::newRow("3 rows by 4 is one row") << 3 << 4 << 1;
    }
    void coarsening() {
        QFETCH(int, rows);
        QFETCH(int, rowScale);
        QFETCH(int, expectedRows);
        std::vector<float> values;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < 4; ++x)
                values.push_back(float(10 * y + x));
        const ScrollPatch patch = patchOf(4, values);
        const ScrollPatch coarse = patch.coarsened(rowScale, 2);
        QCOMPARE(coarse.height, expectedRows);
        QCOMPARE(coarse.width, 2);
        // Every sample is the mean of its block.
        const int n = std::min(rowScale, rows);
        float mean = 0;
        for (int y = 0; y < n; ++y)
            mean += float(10 * y) + float(10 * y + 1);
        QCOMPARE(coarse.pixels[0], mean / float(2 * n));
        QCOMPARE(patch.coarsened(1, 1), patch);
    }

    void rowMeasures() {
        const ScrollPatch a = patchOf(2, {0, 10, 5, 5, 20, 20});
        const ScrollPatch b = patchOf(2, {0, 10, 9, 5, 0, 0});
        QCOMPARE(a.rowTexture(), (std::vector<float>{5, 15, 15}));
        QCOMPARE(patchOf(3, {1, 2, 3}).rowTexture(), std::vector<float>{0});
        QCOMPARE(ScrollPatch{}.rowTexture(), std::vector<float>{});
        QCOMPARE(a.rowMAD(1, b, 1), 2.0);
        // Row 1 changed in place only in column 0; compared with row 0 of b there.
        QCOMPARE(a.changedRowMAD(1, b, 0, 3.0f), 2.5);
        QCOMPARE(a.changedRowMAD(2, a, 0, 3.0f), 0.0);
        QCOMPARE(a.columnMAD(0, b, 0, 0, 3), 8.0);
        QCOMPARE(a.columnMAD(0, b, 0, 1, 1), 0.0);
        QCOMPARE(a.columnTexture(1, 0, 3), 10.0);
        QCOMPARE(a.columnTexture(1, 0, 1), 0.0);
    }

    void cacheKeepsTheTwoMostRecentImages() {
        ScrollFullGrayCache cache;
        const QImage first = ScrollSynthetic::texturedPage(40, 8, 1);
        const QImage second = ScrollSynthetic::texturedPage(40, 8, 2);
        const QImage third = ScrollSynthetic::texturedPage(40, 8, 3);
        const auto a = cache.gray(first, 0);
        QVERIFY(a);
        QCOMPARE(cache.gray(first, 0).get(), a.get()); // a hit returns the same frame
        cache.gray(second, 0);
        cache.gray(third, 0);
        QCOMPARE(cache.cachedKeys(), (std::vector<qint64>{second.cacheKey(), third.cacheKey()}));
        const auto again = cache.gray(first, 0);
        QVERIFY(again.get() != a.get()); // converted again
        QCOMPARE(*again, *a);
        QCOMPARE(cache.cachedKeys(), (std::vector<qint64>{third.cacheKey(), first.cacheKey()}));
        QVERIFY(!cache.gray(QImage(), 0));
        QCOMPARE(cache.cachedKeys().size(), size_t(2));
    }

    void transposition() {
        QImage source(3, 2, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                source.setPixel(x, y, qRgb(10 * x, 100 + y, 0));
        const QImage t = ScrollTranspose::transposed(source);
        QCOMPARE(t.size(), QSize(2, 3));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                QCOMPARE(t.pixel(c, r), source.pixel(r, c));
        QCOMPARE(ScrollTranspose::transposed(t), source);
        QVERIFY(ScrollTranspose::transposed(QImage()).isNull());
    }

    void axisRawValues() {
        QCOMPARE(toRawValue(ScrollAxis::vertical), QStringLiteral("vertical"));
        QCOMPARE(fromRawValue<ScrollAxis>(QStringLiteral("horizontal")), ScrollAxis::horizontal);
        QVERIFY(!fromRawValue<ScrollAxis>(QStringLiteral("diagonal")));
    }

    void axisDetector() {
        ScrollAxisDetector twice;
        QVERIFY(!twice.decided());
        QCOMPARE(twice.observe(Kind::noChange(), Kind::appended(5)), std::nullopt);
        QCOMPARE(twice.observe(Kind::noChange(), Kind::appended(5)), ScrollAxis::horizontal);
        QCOMPARE(twice.observe(Kind::appended(3), Kind::noChange()), ScrollAxis::horizontal);

        ScrollAxisDetector broken;
        broken.observe(Kind::noChange(), Kind::appended(5));
        broken.observe(Kind::noChange(), Kind::noChange());
        QCOMPARE(broken.observe(Kind::noChange(), Kind::prepended(5)), std::nullopt);
        QCOMPARE(broken.horizontalStreak(), 1);

        ScrollAxisDetector vertical;
        QCOMPARE(vertical.observe(Kind::prepended(4), Kind::appended(5)), ScrollAxis::vertical);
        vertical.observe(Kind::noChange(), Kind::appended(5));
        QCOMPARE(vertical.observe(Kind::noChange(), Kind::appended(5)), ScrollAxis::vertical);
    }
};

QTEST_GUILESS_MAIN(TestScrollGray)
#include "tst_scroll_gray.moc"
