// The chunk walk that keeps a PNG's length fields from sizing allocations.
#include "core/images/PngChunks.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QtEndian>

namespace {

QByteArray wholePng() {
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(QColor(20, 120, 220, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A chunk right after the header (signature 8 + IHDR 25 bytes) whose length field says
// `claimed` while `held` bytes follow.
QByteArray withChunkAfterHeader(const QByteArray& png, const char* type, quint32 claimed, int held) {
    QByteArray chunk(4, '\0');
    qToBigEndian(claimed, chunk.data());
    chunk += QByteArray(type, 4) + QByteArray(held, 'x') + QByteArray(4, '\0');
    return png.left(33) + chunk + png.mid(33);
}

} // namespace

class TestPngChunks : public QObject {
    Q_OBJECT

private slots:
    void claimMoreThanHeld_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("overrun");
        const QByteArray png = wholePng();
        QTest::newRow("whole picture") << png << false;
        QTest::newRow("cut inside the image data") << png.left(png.size() / 2) << true;
        QTest::newRow("cut inside the end chunk") << png.left(png.size() - 2) << false;
        QTest::newRow("cut after a chunk's end") << png.left(png.size() - 12) << false;
        QTest::newRow("Exif chunk claiming 256 MB")
            << withChunkAfterHeader(png, "eXIf", 1u << 28, 16) << true;
        QTest::newRow("text chunk claiming the most a field holds")
            << withChunkAfterHeader(png, "tEXt", 0xFFFFFFFFu, 16) << true;
        QTest::newRow("ancillary chunk that holds what it claims")
            << withChunkAfterHeader(png, "tEXt", 16, 16) << false;
        QTest::newRow("signature only") << png.left(8) << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void claimMoreThanHeld() {
        QFETCH(QByteArray, data);
        QFETCH(bool, overrun);
        QBuffer buffer(&data);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(PngChunks::claimMoreThanHeld(buffer), overrun);
        QCOMPARE(buffer.pos(), 0);
    }

    // Walked from where the device stands, which is left there.
    void walksFromThePosition() {
        QByteArray data = "prefix" + withChunkAfterHeader(wholePng(), "zTXt", 1u << 30, 4);
        QBuffer buffer(&data);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QVERIFY(buffer.seek(6));
        QVERIFY(PngChunks::claimMoreThanHeld(buffer));
        QCOMPARE(buffer.pos(), 6);
    }

    // A pipe could be read only by consuming it.
    void sequentialDevicesAreNotWalked() {
        QProcess process;
        process.start("sh", {"-c", "head -c 64 /dev/zero"});
        QVERIFY(process.waitForStarted());
        QVERIFY(process.isSequential());
        QVERIFY(!PngChunks::claimMoreThanHeld(process));
        QVERIFY(process.waitForFinished());
    }
};

QTEST_GUILESS_MAIN(TestPngChunks)
#include "tst_PngChunks.moc"
