// A sticker's encoded picture: pixels pinned without bytes get their PNG on a worker when
// first asked for, once, whoever asks and however often; comparing never encodes; what
// cannot wait gets it made at once; the PNG reads back as the same pixels.
#include "platform/PngWriter.h"
#include "stickers/model/StickerImageBytes.h"
#include "stickers/model/StickerPayload.h"

#include <QAtomicInt>
#include <QColorSpace>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>

namespace {

QImage pixels(QSize size = QSize(37, 21)) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7, y * 11, (x * y) % 256));
    image.setPixel(0, 0, 0); // one transparent pixel
    return image;
}

// Counts the encodes and the threads they ran on; may hold each encode until released.
struct CountingEncoder {
    QAtomicInt encodes;
    QAtomicPointer<QThread> thread;
    QSemaphore entered;
    QSemaphore release;
    bool holds = false;

    StickerImageBytes::Encoder encoder() {
        return [this](const QImage& image) {
            encodes.fetchAndAddOrdered(1);
            thread.storeRelease(QThread::currentThread());
            if (holds) {
                entered.release();
                release.acquire();
            }
            return PngWriter::encode(image);
        };
    }
};

// The pixels of a PNG, without the sRGB tag the writer gives every file (screen pixels
// carry none).
QImage decodedPNG(const QByteArray& png) {
    QImage image = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setColorSpace(QColorSpace());
    return image;
}

} // namespace

class TestStickerImageBytes : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QThreadPool::globalInstance()->waitForDone(); }

    // Nothing is encoded until asked; the first request starts one encode on a worker, and
    // every later one (through any copy of the value) gets the same bytes from it.
    void madeOnceOnAWorkerWhenFirstAsked() {
        CountingEncoder counting;
        const QImage image = pixels();
        const StickerImageBytes bytes = StickerImageBytes::pngOf(image, counting.encoder());
        const StickerImageBytes copy = bytes;
        QVERIFY(bytes.isMadeFromPixels());
        QVERIFY(bytes.givenBytes().isEmpty());
        QVERIFY(!bytes.isRequested());
        QVERIFY(!bytes.readyBytes());
        QThread::msleep(20);
        QCOMPARE(counting.encodes.loadAcquire(), 0);

        QList<QByteArray> heard;
        bytes.request([&](const QByteArray& png) { heard << png; });
        QVERIFY(copy.isRequested());
        // Never synchronously: the bytes come on a later turn of the main loop.
        QVERIFY(heard.isEmpty());
        QTRY_COMPARE(heard.size(), qsizetype(1));
        QCOMPARE(counting.encodes.loadAcquire(), 1);
        QVERIFY(counting.thread.loadAcquire() != QThread::currentThread());
        QCOMPARE(decodedPNG(heard.first()), image);

        // Made: a copy's request is answered at once, from the same encode.
        copy.request([&](const QByteArray& png) { heard << png; });
        QCOMPARE(heard.size(), qsizetype(2));
        QCOMPARE(heard.last(), heard.first());
        QCOMPARE(copy.readyBytes(), std::optional(heard.first()));
        QCOMPARE(copy.waitForBytes(), heard.first());
        QCOMPARE(counting.encodes.loadAcquire(), 1);
    }

    // Requests and a wait that come while the encode runs join it: one encode, and every
    // listener hears the same bytes.
    void askingWhileItRunsJoinsTheJob() {
        CountingEncoder counting;
        counting.holds = true;
        const StickerImageBytes bytes = StickerImageBytes::pngOf(pixels(), counting.encoder());
        QList<QByteArray> heard;
        bytes.request([&](const QByteArray& png) { heard << png; });
        QVERIFY(counting.entered.tryAcquire(1, 5000));
        const StickerImageBytes copy = bytes;
        copy.request([&](const QByteArray& png) { heard << png; });
        QByteArray waited;
        QThread* waiter = QThread::create([&] { waited = copy.waitForBytes(); });
        waiter->start();
        QVERIFY(!waiter->wait(50));
        counting.release.release();
        QVERIFY(waiter->wait(5000));
        delete waiter;
        QTRY_COMPARE(heard.size(), qsizetype(2));
        QCOMPARE(heard.first(), heard.last());
        QCOMPARE(waited, heard.first());
        QCOMPARE(counting.encodes.loadAcquire(), 1);
    }

    // What cannot wait (a save after its panel) makes a PNG nobody asked for at once, and it
    // reads back as the very pixels; a worker that was queued for it does not encode again.
    void waitingMakesAnUnaskedPNG_data() {
        QTest::addColumn<bool>("queuedFirst");
        QTest::newRow("never asked for") << false;
        QTest::newRow("asked for, waited on at once") << true;
    }
    void waitingMakesAnUnaskedPNG() {
        QFETCH(bool, queuedFirst);
        CountingEncoder counting;
        const QImage image = pixels(QSize(640, 360));
        const StickerImageBytes bytes = StickerImageBytes::pngOf(image, counting.encoder());
        if (queuedFirst)
            bytes.request({});
        const QByteArray png = bytes.waitForBytes();
        QVERIFY(png.startsWith("\x89PNG"));
        QCOMPARE(decodedPNG(png), image);
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(counting.encodes.loadAcquire(), 1);
        QCOMPARE(bytes.readyBytes(), std::optional(png));
    }

    // Equal payloads are found without encoding: bytes given by their bytes, pixels by
    // their pixels, and the one never equal to the other.
    void comparingNeverEncodes() {
        CountingEncoder counting;
        const QImage image = pixels();
        QImage same = image.copy(); // equal pixels, another image
        QImage other = image.copy();
        other.setPixel(3, 3, qRgb(1, 2, 3));
        const StickerImageBytes ofImage = StickerImageBytes::pngOf(image, counting.encoder());
        QVERIFY(ofImage == ofImage);
        QVERIFY(ofImage == StickerImageBytes::pngOf(same, counting.encoder()));
        QVERIFY(!(ofImage == StickerImageBytes::pngOf(other, counting.encoder())));
        QVERIFY(!(ofImage == StickerImageBytes(QByteArray("\x89PNG"))));
        QVERIFY(StickerImageBytes(QByteArray("a")) == StickerImageBytes(QByteArray("a")));
        QVERIFY(!(StickerImageBytes(QByteArray("a")) == StickerImageBytes(QByteArray("b"))));

        StickerImagePayload first;
        first.setPixels(image);
        StickerImagePayload second;
        second.setPixels(same);
        QVERIFY(StickerPayload(first) == StickerPayload(second));
        QVERIFY(!first.data.isRequested());
        QThread::msleep(20);
        QCOMPARE(counting.encodes.loadAcquire(), 0);
    }
};

QTEST_MAIN(TestStickerImageBytes)
#include "tst_sticker_image_bytes.moc"
