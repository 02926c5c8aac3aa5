#include "annotation/render/ImageFilters.h"
#include "annotation/render/MosaicEngine.h"
#include <QCryptographicHash>
#include <QTest>

namespace {

QImage gradient(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgb((x * 255) / std::max(width - 1, 1), (y * 255) / std::max(height - 1, 1), 90));
    return image;
}

} // namespace

class TestRenderMosaic : public QObject {
    Q_OBJECT
private slots:
    void keys_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("pixelKey");
        QTest::addColumn<double>("blurKey");
        QTest::newRow("0.4") << 0.4 << 1.0 << 0.0;
        QTest::newRow("2.5 rounds away from zero") << 2.5 << 3.0 << 3.0;
        QTest::newRow("7.6") << 7.6 << 8.0 << 8.0;
        QTest::newRow("zero") << 0.0 << 1.0 << 0.0;
        QTest::newRow("negative") << -5.0 << 1.0 << 0.0;
        QTest::newRow("nan") << qQNaN() << 1.0 << 0.0;
        QTest::newRow("huge is capped")
            << 1e300 << MosaicEngine::maximumBlockSize << ImageFilters::maximumSigma;
    }
    void keys() {
        QFETCH(double, value);
        QFETCH(double, pixelKey);
        QFETCH(double, blurKey);
        QCOMPARE(MosaicEngine::pixelKey(value), pixelKey);
        QCOMPARE(MosaicEngine::blurKey(value), blurKey);
    }

    void sameKeySharesOneFilterRun() {
        MosaicEngine engine(gradient(40, 30));
        const std::optional<QImage> a = engine.pixelated(7.6);
        const std::optional<QImage> b = engine.pixelated(8.2);
        QVERIFY(a && b);
        QCOMPARE(a->cacheKey(), b->cacheKey());
        QCOMPARE(engine.filterRuns(), 1);
        QCOMPARE(a->size(), QSize(40, 30));
    }

    void seventhKeyEmptiesTheCache() {
        MosaicEngine engine(gradient(40, 30));
        for (int size = 1; size <= 6; ++size)
            QVERIFY(engine.pixelated(size));
        QCOMPARE(engine.pixelCacheCount(), 6);
        QVERIFY(engine.blurred(2));
        QVERIFY(engine.pixelated(7));
        QCOMPARE(engine.pixelCacheCount(), 1);
        QVERIFY(engine.hasPixelKey(7));
        // The other cache is untouched, and a flushed key filters again.
        QCOMPARE(engine.blurCacheCount(), 1);
        const int runs = engine.filterRuns();
        QVERIFY(engine.pixelated(1));
        QCOMPARE(engine.filterRuns(), runs + 1);
    }

    void byteCapEmptiesBeforeSixEntries() {
        // 3000 x 3000 is 36 MB a copy: the fifth copy would pass the cap.
        MosaicEngine engine(gradient(3000, 3000));
        for (int size = 10; size <= 14; ++size)
            QVERIFY(engine.pixelated(size));
        QVERIFY(engine.pixelCacheCount() < 5);
        QVERIFY(engine.pixelCacheCount() * qint64(3000) * 3000 * 4 <= MosaicEngine::cacheByteLimit);
    }

    void pixelGridIsAnchoredAtTheCentre() {
        MosaicEngine engine(gradient(10, 10));
        const QImage image = *engine.pixelated(4);
        // Centre 5: block edges at 1, 5 and 9 in both directions.
        QCOMPARE(image.pixel(1, 2), image.pixel(4, 2));
        QVERIFY(image.pixel(0, 2) != image.pixel(1, 2));
        QVERIFY(image.pixel(4, 2) != image.pixel(5, 2));
        QCOMPARE(image.pixel(3, 5), image.pixel(3, 8));
        QVERIFY(image.pixel(3, 4) != image.pixel(3, 5));
    }

    void blurStaysOpaqueToTheBorder() {
        MosaicEngine engine(gradient(64, 48));
        const QImage image = *engine.blurred(20);
        QCOMPARE(image.size(), QSize(64, 48));
        for (const QPoint& p : {QPoint(0, 0), QPoint(63, 0), QPoint(0, 47), QPoint(63, 47), QPoint(32, 0)})
            QCOMPARE(qAlpha(image.pixel(p)), 255);
        // It does blur: neighbours across the image come closer together.
        QVERIFY(qRed(image.pixel(63, 20)) - qRed(image.pixel(0, 20)) < 200);
    }

    void blurOfAFlatImageIsFlat() {
        QImage flat(50, 50, QImage::Format_ARGB32_Premultiplied);
        flat.fill(qRgb(10, 200, 30));
        MosaicEngine engine(flat);
        QCOMPARE(*engine.blurred(0), flat);
        QCOMPARE(*engine.blurred(60), flat);
    }

    // A single render's patch is that part of the whole filtered image, borders included.
    void patchesAreCutsOfTheWhole_data() {
        QTest::addColumn<bool>("mosaic");
        QTest::addColumn<double>("strength");
        QTest::addColumn<QRect>("area");
        QTest::newRow("blur inside") << false << 5.0 << QRect(20, 15, 30, 20);
        QTest::newRow("blur at the corner") << false << 9.0 << QRect(-4, -4, 20, 12);
        QTest::newRow("blur reaching past the image") << false << 40.0 << QRect(30, 10, 300, 300);
        QTest::newRow("blur of the largest strength") << false << 1e9 << QRect(10, 10, 5, 5);
        QTest::newRow("no blur") << false << 0.0 << QRect(10, 10, 5, 5);
        QTest::newRow("blocks inside") << true << 6.0 << QRect(21, 13, 17, 9);
        QTest::newRow("blocks at the far edge") << true << 8.0 << QRect(60, 50, 40, 40);
        QTest::newRow("one pixel blocks") << true << 1.0 << QRect(3, 4, 5, 6);
        QTest::newRow("blocks wider than the image") << true << 500.0 << QRect(0, 0, 2, 2);
    }
    void patchesAreCutsOfTheWhole() {
        QFETCH(bool, mosaic);
        QFETCH(double, strength);
        QFETCH(QRect, area);
        QImage base = gradient(77, 61);
        for (int y = 0; y < base.height(); y += 3)
            for (int x = (y * 7) % 5; x < base.width(); x += 5)
                base.setPixel(x, y, qRgb(250, x * 3, 10));
        MosaicEngine whole(base);
        MosaicEngine single(base, MosaicEngine::Use::singleRender);
        const QImage expected = *(mosaic ? whole.pixelated(strength) : whole.blurred(strength));
        const std::optional<MosaicEngine::Patch> patch =
            mosaic ? single.pixelated(strength, area) : single.blurred(strength, area);
        QVERIFY(patch);
        const QRect cut = area.intersected(base.rect());
        QCOMPARE(patch->origin, cut.topLeft());
        QCOMPARE(patch->image, expected.copy(cut));
        // Patches are not kept: a canvas engine's cache stays what it was.
        QCOMPARE(single.pixelCacheCount() + single.blurCacheCount(), 0);
    }

    void aCanvasEngineGivesItsWholeCopy() {
        MosaicEngine engine(gradient(40, 30));
        const std::optional<MosaicEngine::Patch> patch = engine.blurred(4, QRect(5, 5, 10, 10));
        QVERIFY(patch);
        QCOMPARE(patch->origin, QPoint(0, 0));
        QCOMPARE(patch->image, *engine.blurred(4));
        QCOMPARE(engine.filterRuns(), 1);
    }

    // The blur's exact pixels, kept from a checked run: a faster filter must give the same bytes.
    void blurKeepsItsPixels_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("alphaOnly");
        QTest::addColumn<double>("sigma");
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("colour, small sigma")
            << QSize(97, 61) << false << 1.5 << QByteArray("91956a2dd7774a45");
        QTest::newRow("colour, box wider than a side")
            << QSize(97, 61) << false << 40.0 << QByteArray("cb39968d3c0be73c");
        QTest::newRow("colour, three pixels")
            << QSize(3, 2) << false << 6.0 << QByteArray("5a635497d67793fd");
        QTest::newRow("alpha") << QSize(130, 45) << true << 2.5 << QByteArray("95b4a572053b5c4c");
        QTest::newRow("alpha, one column") << QSize(1, 50) << true << 5.0 << QByteArray("34a36bbf985ebb3a");
    }
    void blurKeepsItsPixels() {
        QFETCH(QSize, size);
        QFETCH(bool, alphaOnly);
        QFETCH(double, sigma);
        QFETCH(QByteArray, digest);
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        quint32 state = 12345;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                state = state * 1664525u + 1013904223u;
                const int a = int(state >> 24);
                image.setPixel(
                    x, y, qPremultiply(qRgba(int(state >> 16) & 255, int(state >> 8) & 255, x * 7 & 255, a)));
            }
        if (alphaOnly) {
            image = image.convertToFormat(QImage::Format_Alpha8);
            ImageFilters::gaussianBlurAlpha(image, sigma);
        } else {
            ImageFilters::gaussianBlur(image, sigma);
        }
        QCryptographicHash hash(QCryptographicHash::Sha256);
        const int rowBytes = size.width() * (alphaOnly ? 1 : 4);
        for (int y = 0; y < image.height(); ++y)
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes));
        QCOMPARE(hash.result().toHex().left(16), digest);
    }

    void emptyBaseGivesNothing() {
        MosaicEngine engine{QImage()};
        QVERIFY(!engine.pixelated(8));
        QVERIFY(!engine.blurred(8));
        MosaicEngine single(QImage(), MosaicEngine::Use::singleRender);
        QVERIFY(!single.pixelated(8, QRect(0, 0, 4, 4)));
        QVERIFY(!single.blurred(8, QRect(0, 0, 4, 4)));
    }
};

QTEST_GUILESS_MAIN(TestRenderMosaic)
#include "tst_render_mosaic.moc"
