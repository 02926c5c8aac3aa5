// The process-wide cache of decoded pictures. This executable is the only user of
// the cache in its process, so the store starts empty.
#include "annotation/AnnotationImageDecodeCache.h"
#include <QBuffer>
#include <QTest>
#include <atomic>
#include <thread>

namespace {

QByteArray pngBytes(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

AnnotationImage picture(const QByteArray& bytes) {
    return {QUuid::createUuid(), bytes, 3, 2};
}

} // namespace

class AnnotationImageDecodeCacheTest : public QObject {
    Q_OBJECT

private slots:
    void decodesFirstPicture() {
        const std::optional<QImage> image = AnnotationImageDecodeCache::decode(pngBytes(3, 2, Qt::red));
        QVERIFY(image);
        QCOMPARE(image->size(), QSize(3, 2));
        QCOMPARE(QColor(image->pixel(1, 1)), QColor(Qt::red));
        QVERIFY(!AnnotationImageDecodeCache::decode("not a picture"));
        QCOMPARE(AnnotationImageDecodeCache::cachedCount(), 0); // decode alone never stores
    }

    void undecodableBytesAreNeverStored() {
        const AnnotationImage broken = picture("\x89PNG but not really");
        QVERIFY(!AnnotationImageDecodeCache::imageFor(broken));
        QVERIFY(!AnnotationImageDecodeCache::imageFor(broken));
        QVERIFY(!AnnotationImageDecodeCache::isCached(broken.id));
    }

    void lookupsReturnTheStoredPicture() {
        const AnnotationImage first = picture(pngBytes(3, 2, Qt::blue));
        const std::optional<QImage> decoded = AnnotationImageDecodeCache::imageFor(first);
        QVERIFY(decoded);
        QVERIFY(AnnotationImageDecodeCache::isCached(first.id));
        // Same identifier, other bytes: the identifier is the picture, so the stored one comes back.
        const AnnotationImage sameId{first.id, pngBytes(5, 5, Qt::green), 5, 5};
        const std::optional<QImage> again = AnnotationImageDecodeCache::imageFor(sameId);
        QVERIFY(again);
        QCOMPARE(again->cacheKey(), decoded->cacheKey());
    }

    void flushesWholeAfterCapacity() {
        const QByteArray bytes = pngBytes(3, 2, Qt::yellow);
        QList<AnnotationImage> earlier;
        while (AnnotationImageDecodeCache::cachedCount() < AnnotationImageDecodeCache::capacity) {
            earlier.append(picture(bytes));
            QVERIFY(AnnotationImageDecodeCache::imageFor(earlier.last()));
        }
        QCOMPARE(AnnotationImageDecodeCache::cachedCount(), 64);
        const std::optional<QImage> storedBefore = AnnotationImageDecodeCache::imageFor(earlier.first());

        const AnnotationImage newcomer = picture(bytes);
        QVERIFY(AnnotationImageDecodeCache::imageFor(newcomer));
        QCOMPARE(AnnotationImageDecodeCache::cachedCount(), 1);
        QVERIFY(AnnotationImageDecodeCache::isCached(newcomer.id));
        QVERIFY(!AnnotationImageDecodeCache::isCached(earlier.first().id));

        // An earlier picture is decoded afresh; the copy a caller held stays valid.
        const std::optional<QImage> decodedAgain = AnnotationImageDecodeCache::imageFor(earlier.first());
        QVERIFY(decodedAgain->cacheKey() != storedBefore->cacheKey());
        QCOMPARE(storedBefore->size(), QSize(3, 2));
        QCOMPARE(AnnotationImageDecodeCache::cachedCount(), 2);
    }

    void concurrentLookups() {
        const QByteArray bytes = pngBytes(8, 8, Qt::cyan);
        QList<AnnotationImage> pictures;
        for (int i = 0; i < 100; ++i)
            pictures.append(picture(bytes));
        // Several threads missing and storing at once, crossing the flush more than once.
        std::atomic<int> failures = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                for (const AnnotationImage& p : pictures)
                    if (!AnnotationImageDecodeCache::imageFor(p))
                        ++failures;
            });
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(failures.load(), 0);
        QVERIFY(AnnotationImageDecodeCache::cachedCount() <= AnnotationImageDecodeCache::capacity);
    }
};

QTEST_MAIN(AnnotationImageDecodeCacheTest)
#include "tst_AnnotationImageDecodeCache.moc"
