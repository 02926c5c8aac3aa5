// Large images on mappings of their own behave as ordinary images: rows, copies, painting.
#include "platform/ImageMemory.h"
#include <QPainter>
#include <QTest>

class TestImageMemory : public QObject {
    Q_OBJECT
private slots:
    void shapedAsAnOrdinaryImage_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QImage::Format>("format");
        QTest::newRow("4K premultiplied") << QSize(3840, 2160) << QImage::Format_ARGB32_Premultiplied;
        QTest::newRow("odd width, three bytes a pixel") << QSize(2001, 1500) << QImage::Format_RGB888;
        QTest::newRow("one byte a pixel, rows padded") << QSize(4099, 1100) << QImage::Format_Alpha8;
        QTest::newRow("small") << QSize(40, 30) << QImage::Format_ARGB32_Premultiplied;
        QTest::newRow("empty") << QSize(0, 30) << QImage::Format_ARGB32_Premultiplied;
    }
    void shapedAsAnOrdinaryImage() {
        QFETCH(QSize, size);
        QFETCH(QImage::Format, format);
        const QImage ordinary(size, format);
        QImage image = ImageMemory::uninitialized(size, format);
        QCOMPARE(image.isNull(), ordinary.isNull());
        if (ordinary.isNull())
            return;
        QCOMPARE(image.size(), size);
        QCOMPARE(image.format(), format);
        QCOMPARE(image.bytesPerLine(), ordinary.bytesPerLine());
        // Every byte of every row is the image's to write, the last row's included.
        image.fill(0);
        QPainter(&image).fillRect(QRect(QPoint(0, 0), size), Qt::white);
        QCOMPARE(image.pixelColor(size.width() - 1, size.height() - 1).alpha(), 255);
        // A copy taken before a change keeps the old pixels; the original outlives its copy.
        QImage before = image;
        image.setPixelColor(0, 0, Qt::transparent);
        QCOMPARE(before.pixelColor(0, 0).alpha(), 255);
        before = QImage();
        QCOMPARE(image.pixelColor(1, 0).alpha(), 255);
    }
};

QTEST_GUILESS_MAIN(TestImageMemory)
#include "tst_ImageMemory.moc"
