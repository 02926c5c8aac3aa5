// The frame copies readied ahead of recordings: lent over memory kept for the size readied,
// back after each use and lent again, let go when another size is readied, and bounded.
#include "recording/engine/FrameCopyReserve.h"

#include <QSet>
#include <QTest>

class TestRecordingFrameCopyReserve : public QObject {
    Q_OBJECT

    // Every copy the reserve has ready, lent at `size`.
    static QList<QImage> lendAll(FrameCopyReserve& reserve, QSize size) {
        QList<QImage> lent;
        while (const auto image = reserve.lend(size, QImage::Format_RGB32))
            lent.append(*image);
        return lent;
    }

    static QSet<const uchar*> addresses(const QList<QImage>& images) {
        QSet<const uchar*> result;
        for (const QImage& image : images)
            result.insert(image.constBits());
        return result;
    }

private slots:
    void copiesStayWithinTheBound_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("copies");
        QTest::newRow("small region") << QSize(640, 480) << FrameCopyReserve::maximumCopies;
        QTest::newRow("1080p") << QSize(1920, 1080) << 8;
        QTest::newRow("1440p") << QSize(2560, 1440) << 4;
        QTest::newRow("4K: two however large") << QSize(3840, 2160) << 2;
        QTest::newRow("8K") << QSize(7680, 4320) << 2;
        QTest::newRow("empty") << QSize(0, 1080) << 0;
    }

    void copiesStayWithinTheBound() {
        QFETCH(QSize, size);
        QFETCH(int, copies);
        QCOMPARE(FrameCopyReserve::copiesFor(size), copies);
        const qsizetype bytes = qsizetype(size.width()) * size.height() * 4;
        QVERIFY(copies * bytes <= std::max(FrameCopyReserve::maximumBytes, 2 * bytes));
    }

    void copiesAreLentAgainForTheSameSize() {
        auto reserve = std::make_shared<FrameCopyReserve>();
        const QSize display(320, 200);
        const int wanted = FrameCopyReserve::copiesFor(display);
        QVERIFY(!reserve->lend(display, QImage::Format_RGB32));
        reserve->prepare(display);
        QTRY_COMPARE(reserve->available(), wanted);

        // A region of the display: its own size, rows packed, over the memory readied.
        QList<QImage> lent = lendAll(*reserve, QSize(101, 77));
        QCOMPARE(lent.size(), wanted);
        QCOMPARE(lent.first().size(), QSize(101, 77));
        QCOMPARE(lent.first().bytesPerLine(), 101 * 4);
        QCOMPARE(reserve->lent(), wanted);
        const QSet<const uchar*> memory = addresses(lent);
        QCOMPARE(memory.size(), wanted);
        // Nothing larger than what was readied.
        lent.clear();
        QCOMPARE(reserve->available(), wanted);
        QVERIFY(!reserve->lend(QSize(321, 200), QImage::Format_RGB32));

        // Back after use and lent again; readying the same size again makes nothing new.
        reserve->prepare(display);
        QTest::qWait(50);
        QCOMPARE(reserve->available(), wanted);
        QCOMPARE(addresses(lendAll(*reserve, display)), memory);

        // A copy lent when its owner lets go of the reserve stays usable, and goes with it.
        QImage kept = *reserve->lend(display, QImage::Format_RGB32);
        reserve.reset();
        kept.fill(Qt::red);
        QCOMPARE(kept.pixel(319, 199), QColor(Qt::red).rgb());
    }

    void anotherSizeLetsTheCopiesKeptGo() {
        auto reserve = std::make_shared<FrameCopyReserve>();
        reserve->prepare(QSize(320, 200));
        QTRY_COMPARE(reserve->available(), FrameCopyReserve::copiesFor(QSize(320, 200)));
        std::optional<QImage> old = reserve->lend(QSize(320, 200), QImage::Format_RGB32);
        QVERIFY(old);

        const QSize larger(2560, 1440);
        const int wanted = FrameCopyReserve::copiesFor(larger);
        reserve->prepare(larger);
        // The copy lent counts against the bound until it comes back; then it is let go.
        QTRY_COMPARE(reserve->available(), wanted - 1);
        old.reset();
        QCOMPARE(reserve->lent(), 0);
        QCOMPARE(reserve->available(), wanted - 1);
        reserve->prepare(larger);
        QTRY_COMPARE(reserve->available(), wanted);
        QCOMPARE(lendAll(*reserve, larger).size(), wanted);
    }
};

QTEST_GUILESS_MAIN(TestRecordingFrameCopyReserve)
#include "tst_recording_FrameCopyReserve.moc"
