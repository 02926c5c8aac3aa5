// The scroll preview buffer: strips scaled into a narrow bitmap, its limits, inserts,
// rebuilds and the snapshot the preview shows.
#include "scroll/ScrollPreviewBuffer.h"

#include <QTest>

namespace {

QImage strip(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

QColor hue(int i) {
    return QColor::fromHsv((i * 37) % 360, 255, 255);
}

// The colour of bitmap row `row`, read through a vertical snapshot's unscaled rows.
QRgb rowColour(const ScrollPreviewBuffer& buffer, int row) {
    return buffer.snapshot().pixel(0, row);
}

} // namespace

class TestScrollPreviewBuffer : public QObject {
    Q_OBJECT

private slots:
    void begin_data() {
        QTest::addColumn<int>("frameWidth");
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("capacity");
        QTest::newRow("150 wide keeps its width") << 150 << 150 << 1.0 << 1024;
        QTest::newRow("2880 wide is scaled to 200") << 2880 << 200 << 200.0 / 2880 << 1024;
        QTest::newRow("0 wide does nothing") << 0 << 0 << 1.0 << 0;
    }
    void begin() {
        QFETCH(int, frameWidth);
        ScrollPreviewBuffer buffer;
        buffer.begin(frameWidth, false);
        QTEST(buffer.width(), "width");
        QTEST(buffer.scale(), "scale");
        QTEST(buffer.capacityRows(), "capacity");
        QCOMPARE(buffer.usedRows(), 0);
        QVERIFY(buffer.snapshot().isNull());
    }

    void stripsScaleAndTakeAtLeastOneRow() {
        ScrollPreviewBuffer buffer;
        buffer.begin(2880, false);
        buffer.append(strip(2880, 144, Qt::red));
        QCOMPARE(buffer.usedRows(), 10);
        buffer.append(strip(2880, 5, Qt::blue));
        QCOMPARE(buffer.usedRows(), 11);
        QCOMPARE(rowColour(buffer, 0), qRgb(255, 0, 0));
        QCOMPARE(rowColour(buffer, 10), qRgb(0, 0, 255));
        // Nothing before begin.
        ScrollPreviewBuffer empty;
        empty.append(strip(100, 10, Qt::red));
        QCOMPARE(empty.usedRows(), 0);
    }

    void growthDoubles() {
        ScrollPreviewBuffer buffer;
        buffer.begin(200, false);
        buffer.append(strip(200, 1000, hue(0)));
        buffer.append(strip(200, 100, hue(1)));
        QCOMPARE(buffer.capacityRows(), 2048);
        // Rows survive the copy into the larger bitmap.
        QCOMPARE(rowColour(buffer, 999), hue(0).rgb());
        QCOMPARE(rowColour(buffer, 1099), hue(1).rgb());
        buffer.append(strip(200, 5000, hue(2)));
        QCOMPARE(buffer.capacityRows(), 6100);
    }

    void verticalStopsAt9000Rows() {
        ScrollPreviewBuffer buffer;
        buffer.begin(200, false);
        for (int i = 0; i < 8; ++i)
            buffer.append(strip(200, 1000, hue(i)));
        buffer.append(strip(200, 1001, hue(8)));
        QCOMPARE(buffer.usedRows(), 8000);
        buffer.append(strip(200, 1000, hue(8)));
        QCOMPARE(buffer.usedRows(), 9000);
        QCOMPARE(buffer.capacityRows(), 9000);
        buffer.append(strip(200, 1, hue(9)));
        QCOMPARE(buffer.usedRows(), 9000);
        // Every insert past the limit is ignored too.
        buffer.insert(strip(200, 1, hue(9)), 0);
        QCOMPARE(buffer.usedRows(), 9000);
        QCOMPARE(rowColour(buffer, 0), hue(0).rgb());
    }

    void sidewaysDropsTheOldestHalf() {
        ScrollPreviewBuffer buffer;
        buffer.begin(200, true);
        for (int i = 0; i < 9; ++i)
            buffer.append(strip(200, 1000, hue(i)));
        QCOMPARE(buffer.usedRows(), 9000);
        // More than 4499 rows at once is ignored, even when full.
        buffer.append(strip(200, 4500, hue(9)));
        QCOMPARE(buffer.usedRows(), 9000);
        buffer.append(strip(200, 100, hue(9)));
        QCOMPARE(buffer.usedRows(), 4600);
        QImage bitmap = buffer.snapshot();
        // The snapshot is turned back and cut to the newest 600 rows: strip 8, then the new one.
        QCOMPARE(bitmap.size(), QSize(240, 80));
        QVERIFY(qAbs(QColor(bitmap.pixel(bitmap.width() - 1, 40)).hue() - hue(9).hue()) <= 2);
        QVERIFY(qAbs(QColor(bitmap.pixel(0, 40)).hue() - hue(8).hue()) <= 2);
    }

    void insert_data() {
        QTest::addColumn<int>("stitchRow");
        QTest::addColumn<QList<int>>("order");
        // Three filled strips of 10 rows (hues 0, 1, 2); a 10-row strip of hue 9 goes in.
        QTest::newRow("at 0 on top") << 0 << QList<int>{9, 0, 1, 2};
        QTest::newRow("negative counts as 0") << -50 << QList<int>{9, 0, 1, 2};
        QTest::newRow("inside") << 10 << QList<int>{0, 9, 1, 2};
        QTest::newRow("beyond the filled rows at the end") << 500 << QList<int>{0, 1, 2, 9};
    }
    void insert() {
        QFETCH(int, stitchRow);
        QFETCH(QList<int>, order);
        ScrollPreviewBuffer buffer;
        buffer.begin(100, false);
        for (int i = 0; i < 3; ++i)
            buffer.append(strip(100, 10, hue(i)));
        buffer.insert(strip(100, 10, hue(9)), stitchRow);
        QCOMPARE(buffer.usedRows(), 40);
        const QImage shown = buffer.snapshot();
        for (int k = 0; k < order.size(); ++k) {
            QCOMPARE(shown.pixel(50, k * 10), hue(order[k]).rgb());
            QCOMPARE(shown.pixel(50, k * 10 + 9), hue(order[k]).rgb());
        }
    }

    void insertAtScaledStitchRow() {
        ScrollPreviewBuffer buffer;
        buffer.begin(400, false);
        buffer.append(strip(400, 40, hue(0)));
        // Frame row 21 is bitmap row 10.5, rounded away from zero.
        buffer.insert(strip(400, 4, hue(1)), 21);
        QCOMPARE(buffer.usedRows(), 22);
        const QImage shown = buffer.snapshot();
        QCOMPARE(shown.pixel(0, 10), hue(0).rgb());
        QCOMPARE(shown.pixel(0, 11), hue(1).rgb());
        QCOMPARE(shown.pixel(0, 12), hue(1).rgb());
        QCOMPARE(shown.pixel(0, 13), hue(0).rgb());
    }

    void rebuildKeepsTheEndOfALongImage() {
        QImage composed(1000, 50000, QImage::Format_ARGB32_Premultiplied);
        composed.fill(hue(0));
        // The last 22500 rows are what stays.
        for (int y = 50000 - 22500; y < 50000; ++y)
            std::fill_n(reinterpret_cast<QRgb*>(composed.scanLine(y)), 1000, hue(1).rgb());
        ScrollPreviewBuffer buffer;
        buffer.rebuild(1000, false, composed);
        QCOMPARE(buffer.width(), 200);
        QCOMPARE(buffer.usedRows(), 4500);
        QCOMPARE(buffer.capacityRows(), 4500);
        const QImage shown = buffer.snapshot();
        QCOMPARE(shown.pixel(0, 0), hue(1).rgb());

        ScrollPreviewBuffer small;
        small.rebuild(400, false, strip(400, 100, hue(2)));
        QCOMPARE(small.usedRows(), 50);
        QCOMPARE(small.capacityRows(), 1024);

        ScrollPreviewBuffer nothing;
        nothing.rebuild(400, true, QImage());
        QCOMPARE(nothing.width(), 200);
        QVERIFY(nothing.isTransposed());
        QVERIFY(nothing.snapshot().isNull());
    }

    void snapshotSize_data() {
        QTest::addColumn<bool>("transposed");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QSize>("size");
        QTest::newRow("200 x 3200 halves") << false << 3200 << QSize(100, 1600);
        QTest::newRow("200 x 1000 unscaled") << false << 1000 << QSize(200, 1000);
        QTest::newRow("sideways, 150 rows all shown") << true << 150 << QSize(150, 200);
        QTest::newRow("sideways, newest 600 of 1000") << true << 1000 << QSize(240, 80);
    }
    void snapshotSize() {
        QFETCH(bool, transposed);
        QFETCH(int, rows);
        ScrollPreviewBuffer buffer;
        buffer.begin(200, transposed);
        buffer.append(strip(200, rows - 1, hue(0)));
        buffer.append(strip(200, 1, hue(1)));
        QTEST(buffer.snapshot().size(), "size");
        buffer.reset();
        QCOMPARE(buffer.width(), 0);
        QVERIFY(buffer.snapshot().isNull());
    }

    void sidewaysSnapshotIsTurnedBack() {
        ScrollPreviewBuffer buffer;
        buffer.begin(200, true);
        buffer.append(strip(200, 100, hue(0)));
        buffer.append(strip(200, 50, hue(1)));
        // Rows were columns: the oldest on the left.
        const QImage shown = buffer.snapshot();
        QCOMPARE(shown.size(), QSize(150, 200));
        QCOMPARE(shown.pixel(0, 100), hue(0).rgb());
        QCOMPARE(shown.pixel(99, 100), hue(0).rgb());
        QCOMPARE(shown.pixel(100, 100), hue(1).rgb());
    }
};

QTEST_GUILESS_MAIN(TestScrollPreviewBuffer)
#include "tst_scroll_preview_buffer.moc"
