// Every image a system library's scaler writes for us (a movie's first frame, frames read
// from a movie, camera frames) over widths that do and do not fill the library's vectors,
// with the destination's end against a page that faults: not one byte is written past it.
#include "platform/CameraFrameConverter.h"
#include "platform/fake/FakeCameraSource.h"
#include "platform/linux/FFmpegFirstFrame.h"
#include "platform/linux/FFmpegMovieReader.h"
#include "support/GuardedHeap.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoFrame>
#include <cstdlib>
#include <cstring>

using Format = QVideoFrameFormat::PixelFormat;

namespace {

// Red in BT.601 video-range Y'CbCr.
constexpr char redY = 81, redCb = 90, redCr = char(240);

// A raw 4:2:0 movie of two red frames: the one container FFmpeg reads at any width and height.
bool writeMovie(const QString& path, QSize size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral("YUV4MPEG2 W%1 H%2 F25:1 Ip A1:1 C420mpeg2\n")
                   .arg(size.width())
                   .arg(size.height())
                   .toLatin1());
    const qsizetype luma = qsizetype(size.width()) * size.height();
    const qsizetype chroma = qsizetype((size.width() + 1) / 2) * ((size.height() + 1) / 2);
    for (int frame = 0; frame < 2; ++frame) {
        file.write("FRAME\n");
        file.write(QByteArray(luma, redY));
        file.write(QByteArray(chroma, redCb));
        file.write(QByteArray(chroma, redCr));
    }
    return file.error() == QFileDevice::NoError;
}

// Where the last row, the one the library could overrun, does not hold the colour.
QString wrongPixels(const QImage& image, QSize size, QColor colour) {
    if (image.size() != size)
        return QStringLiteral("size %1x%2").arg(image.width()).arg(image.height());
    const int y = image.height() - 1;
    for (int x = 0; x < image.width(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        if (std::abs(pixel.red() - colour.red()) > 16 || std::abs(pixel.green() - colour.green()) > 16 ||
            std::abs(pixel.blue() - colour.blue()) > 16 || pixel.alpha() != 255)
            return QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(pixel.name(QColor::HexArgb));
    }
    return {};
}

const QList<QSize> sizes = [] {
    QList<QSize> all;
    for (const int height : {1, 2, 3, 16, 17})
        for (int width = 1; width <= 33; ++width)
            all << QSize(width, height);
    return all;
}();

void addSizes() {
    QTest::addColumn<QSize>("size");
    for (const QSize& size : sizes)
        QTest::addRow("%dx%d", size.width(), size.height()) << size;
}

// Runs `convert` with the blocks of a destination's size or more guarded, and checks that
// some were and that none was written past once freed.
template <typename Convert> void guarded(QSize size, Convert convert) {
    const int handedOut = GuardedHeap::handedOut();
    const int overruns = GuardedHeap::overruns();
    {
        const QByteArray what = QByteArray(QTest::currentTestFunction()) + ' ' + QTest::currentDataTag();
        GuardedHeap::Armed armed(std::size_t(size.width()) * size.height() * 4, what.constData());
        convert();
    }
    QVERIFY2(GuardedHeap::handedOut() > handedOut, "no destination was guarded");
    QCOMPARE(GuardedHeap::overruns(), overruns);
}

} // namespace

class TestScaledDestinations : public QObject {
    Q_OBJECT
    QTemporaryDir folder;

    QString movie(QSize size) {
        const QString path =
            folder.filePath(QStringLiteral("%1x%2.y4m").arg(size.width()).arg(size.height()));
        if (!QFile::exists(path) && !writeMovie(path, size))
            return {};
        return path;
    }

private slots:
    // The guard itself: one byte past a block is an overrun.
    void guardSeesOneByte() {
        const int overruns = GuardedHeap::overruns();
        const int handedOut = GuardedHeap::handedOut();
        {
            GuardedHeap::Armed armed(1);
            auto* volatile block = static_cast<volatile char*>(std::malloc(13));
            QVERIFY(block);
            block[12] = 1;
            std::free(const_cast<char*>(block));
        }
        QCOMPARE(GuardedHeap::handedOut(), handedOut + 1);
        QCOMPARE(GuardedHeap::overruns(), overruns);
        {
            GuardedHeap::Armed armed(1);
            auto* volatile block = static_cast<volatile char*>(std::malloc(13));
            block[13] = 1;
            std::free(const_cast<char*>(block));
        }
        QCOMPARE(GuardedHeap::overruns(), overruns + 1);
    }

    void firstFrame_data() { addSizes(); }
    void firstFrame() {
        QFETCH(QSize, size);
        const QString path = movie(size);
        QVERIFY(!path.isEmpty());
        guarded(size, [&] {
            const QImage image = FFmpegFirstFrame::read(path, 1024);
            QVERIFY2(wrongPixels(image, size, Qt::red).isEmpty(),
                     qPrintable(wrongPixels(image, size, Qt::red)));
        });
    }

    // Frames read in turn, and a frame near a time at the movie's size and smaller.
    void movieFrames_data() { addSizes(); }
    void movieFrames() {
        QFETCH(QSize, size);
        const QString path = movie(size);
        QVERIFY(!path.isEmpty());
        guarded(size, [&] {
            FFmpegMovieReader reader(path);
            QVERIFY(reader.startReading());
            for (int frame = 0; frame < 2; ++frame) {
                const std::optional<MovieFrame> read = reader.readNextFrame();
                QVERIFY(read);
                QVERIFY2(wrongPixels(read->image, size, Qt::red).isEmpty(),
                         qPrintable(wrongPixels(read->image, size, Qt::red)));
            }
            const QImage near = reader.frameNear(0.04, 1024);
            QVERIFY2(wrongPixels(near, size, Qt::red).isEmpty(),
                     qPrintable(wrongPixels(near, size, Qt::red)));
        });
        if (size.width() > 2) {
            // Scaled down to fit a square two pixels smaller than its width.
            const int side = size.width() - 2;
            guarded(QSize(side, 1), [&] {
                FFmpegMovieReader reader(path);
                const QImage near = reader.frameNear(0, side);
                QCOMPARE(std::max(near.width(), near.height()), side);
                QVERIFY2(wrongPixels(near, near.size(), Qt::red).isEmpty(),
                         qPrintable(wrongPixels(near, near.size(), Qt::red)));
            });
        }
    }

    // A camera's packed RGB frames (its Y'CbCr ones go through planes of our own), scaled
    // down from twice the size, kept at their size and scaled up from about half of it.
    void cameraFrames_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("frameSize");
        QTest::addColumn<Format>("format");
        QTest::addColumn<bool>("mirrored");
        const QList<QPair<QByteArray, Format>> formats{{"BGRA", Format::Format_BGRA8888},
                                                       {"RGBA", Format::Format_RGBA8888}};
        for (const auto& [name, format] : formats)
            for (const QSize& size : sizes) {
                const bool mirrored = size.width() % 2 == 0;
                QTest::addRow("%s %dx%d from twice", name.constData(), size.width(), size.height())
                    << size << size * 2 << format << mirrored;
                QTest::addRow("%s %dx%d", name.constData(), size.width(), size.height())
                    << size << size << format << mirrored;
                QTest::addRow("%s %dx%d from half", name.constData(), size.width(), size.height())
                    << size << QSize((size.width() + 1) / 2, (size.height() + 1) / 2) << format << mirrored;
            }
    }
    void cameraFrames() {
        QFETCH(QSize, size);
        QFETCH(QSize, frameSize);
        QFETCH(Format, format);
        QFETCH(bool, mirrored);
        const QColor colour(40, 160, 220);
        const QVideoFrame frame = FakeCameraSource::frame(format, frameSize, colour);
        QVERIFY(frame.isValid());
        CameraFrameConverter converter;
        guarded(size, [&] {
            const QImage image = converter.convert(frame, QRect(QPoint(0, 0), frameSize), size, mirrored);
            QVERIFY2(wrongPixels(image, size, colour).isEmpty(),
                     qPrintable(wrongPixels(image, size, colour)));
        });
    }
};

QTEST_GUILESS_MAIN(TestScaledDestinations)
#include "tst_ScaledDestinations.moc"
