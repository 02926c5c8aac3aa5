// Camera frames: the one-pass conversion of every format a camera delivers, brightness
// readings, the scripted camera and the backend's choice of camera mode.
#include "platform/CameraFrameConverter.h"
#include "platform/fake/FakeCameraSource.h"
#include "platform/linux/QtCameraSource.h"

#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QVideoFrame>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unistd.h>

using Format = QVideoFrameFormat::PixelFormat;
Q_DECLARE_METATYPE(QtCameraSource::Mode)

namespace {

bool near(const QColor& actual, const QColor& expected, int tolerance = 14) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

void addFormats() {
    QTest::addColumn<Format>("format");
    QTest::newRow("YUYV") << Format::Format_YUYV;
    QTest::newRow("UYVY") << Format::Format_UYVY;
    QTest::newRow("NV12") << Format::Format_NV12;
    QTest::newRow("YUV420P") << Format::Format_YUV420P;
    QTest::newRow("YV12") << Format::Format_YV12;
    QTest::newRow("BGRA8888") << Format::Format_BGRA8888;
    QTest::newRow("BGRX8888") << Format::Format_BGRX8888;
    QTest::newRow("RGBA8888") << Format::Format_RGBA8888;
}

} // namespace

class TestCameraFrames : public QObject {
    Q_OBJECT

private slots:
    void convertsEveryFormatInOnePass_data() { addFormats(); }
    void convertsEveryFormatInOnePass() {
        QFETCH(Format, format);
        const QColor left(220, 40, 40), right(30, 60, 210);
        const QVideoFrame frame = FakeCameraSource::frame(format, QSize(96, 48), left, right);
        QVERIFY(frame.isValid());
        CameraFrameConverter converter;

        const QImage whole = converter.convert(frame, QRect(0, 0, 96, 48), QSize(48, 24), false);
        QCOMPARE(whole.size(), QSize(48, 24));
        QCOMPARE(whole.format(), QImage::Format_ARGB32_Premultiplied);
        QVERIFY2(near(whole.pixelColor(4, 12), left), qPrintable(whole.pixelColor(4, 12).name()));
        QVERIFY2(near(whole.pixelColor(44, 12), right), qPrintable(whole.pixelColor(44, 12).name()));
        QCOMPARE(whole.pixelColor(4, 12).alpha(), 255);

        const QImage mirrored = converter.convert(frame, QRect(0, 0, 96, 48), QSize(48, 24), true);
        QVERIFY(near(mirrored.pixelColor(4, 12), right));
        QVERIFY(near(mirrored.pixelColor(44, 12), left));

        // The right half alone, from an odd column: the crop starts on a whole chroma sample.
        const QImage cropped = converter.convert(frame, QRect(51, 1, 40, 40), QSize(20, 20), false);
        QCOMPARE(cropped.size(), QSize(20, 20));
        QVERIFY(near(cropped.pixelColor(0, 10), right));
        QVERIFY(near(cropped.pixelColor(19, 19), right));
    }

    // Frames in each colour space and range the converter reads give back their colour,
    // across widths that do and do not fill whole groups of eight pixels, mirrored or not.
    void colourSpacesAndRanges_data() {
        QTest::addColumn<QVideoFrameFormat::ColorSpace>("space");
        QTest::addColumn<QVideoFrameFormat::ColorRange>("range");
        QTest::newRow("BT.601 video")
            << QVideoFrameFormat::ColorSpace_BT601 << QVideoFrameFormat::ColorRange_Video;
        QTest::newRow("BT.601 full") << QVideoFrameFormat::ColorSpace_BT601
                                     << QVideoFrameFormat::ColorRange_Full;
        QTest::newRow("BT.709 video")
            << QVideoFrameFormat::ColorSpace_BT709 << QVideoFrameFormat::ColorRange_Video;
        QTest::newRow("BT.709 full") << QVideoFrameFormat::ColorSpace_BT709
                                     << QVideoFrameFormat::ColorRange_Full;
    }
    void colourSpacesAndRanges() {
        QFETCH(QVideoFrameFormat::ColorSpace, space);
        QFETCH(QVideoFrameFormat::ColorRange, range);
        const bool bt709 = space == QVideoFrameFormat::ColorSpace_BT709;
        const bool video = range == QVideoFrameFormat::ColorRange_Video;
        const double kr = bt709 ? 0.2126 : 0.299, kb = bt709 ? 0.0722 : 0.114;
        for (const QColor& colour : {QColor(230, 60, 20), QColor(20, 200, 90), QColor(250, 250, 250)}) {
            const double r = colour.redF(), g = colour.greenF(), b = colour.blueF();
            const double luma = kr * r + (1 - kr - kb) * g + kb * b;
            const double cb = (b - luma) / (2 * (1 - kb)), cr = (r - luma) / (2 * (1 - kr));
            const auto byte = [](double value) { return uchar(std::clamp(std::lround(value), 0L, 255L)); };
            const uchar y = byte(video ? 16 + 219 * luma : 255 * luma);
            const uchar u = byte(128 + (video ? 224 : 255) * cb), v = byte(128 + (video ? 224 : 255) * cr);

            QVideoFrameFormat format(QSize(32, 16), Format::Format_NV12);
            format.setColorSpace(space);
            format.setColorRange(range);
            QVideoFrame frame(format);
            QVERIFY(frame.map(QVideoFrame::WriteOnly));
            for (int row = 0; row < 16; ++row)
                std::memset(frame.bits(0) + row * frame.bytesPerLine(0), y, 32);
            for (int row = 0; row < 8; ++row)
                for (int x = 0; x < 32; x += 2) {
                    frame.bits(1)[row * frame.bytesPerLine(1) + x] = u;
                    frame.bits(1)[row * frame.bytesPerLine(1) + x + 1] = v;
                }
            frame.unmap();
            CameraFrameConverter converter;
            for (const QSize target : {QSize(16, 8), QSize(13, 7)}) {
                for (const bool mirrored : {false, true}) {
                    const QImage image = converter.convert(frame, QRect(0, 0, 32, 16), target, mirrored);
                    QCOMPARE(image.size(), target);
                    for (const QPoint p : {QPoint(0, 0), QPoint(target.width() - 1, target.height() - 1)})
                        QVERIFY2(
                            near(image.pixelColor(p), colour, 3),
                            qPrintable(colour.name() + QLatin1String(" as ") + image.pixelColor(p).name()));
                }
            }
        }
    }

    void unreadableInputGivesNoImage_data() {
        QTest::addColumn<QVideoFrame>("frame");
        QTest::addColumn<QRect>("crop");
        QTest::addColumn<QSize>("target");
        const QVideoFrame frame = FakeCameraSource::frame(Format::Format_NV12, QSize(32, 32), Qt::gray);
        QTest::newRow("invalid frame") << QVideoFrame() << QRect(0, 0, 32, 32) << QSize(16, 16);
        QTest::newRow("crop outside") << frame << QRect(40, 40, 10, 10) << QSize(16, 16);
        QTest::newRow("empty target") << frame << QRect(0, 0, 32, 32) << QSize(0, 16);
    }
    void unreadableInputGivesNoImage() {
        QFETCH(QVideoFrame, frame);
        QFETCH(QRect, crop);
        QFETCH(QSize, target);
        CameraFrameConverter converter;
        QVERIFY(converter.convert(frame, crop, target, false).isNull());
    }

    void luminanceOfEveryFormat_data() { addFormats(); }
    void luminanceOfEveryFormat() {
        QFETCH(Format, format);
        const struct {
            QColor colour;
            float expected;
        } cases[] = {{Qt::black, 0.0f},
                     {Qt::white, 1.0f},
                     {QColor(128, 128, 128), 0.502f},
                     {QColor(200, 40, 60), 0.3534f}};
        for (const auto& entry : cases) {
            const auto luminance = CameraFrameConverter::meanLuminance(
                FakeCameraSource::frame(format, QSize(64, 32), entry.colour));
            QVERIFY(luminance.has_value());
            QVERIFY2(std::abs(*luminance - entry.expected) < 0.012f,
                     qPrintable(QStringLiteral("%1: %2").arg(entry.colour.name()).arg(*luminance)));
        }
        QVERIFY(!CameraFrameConverter::meanLuminance(QVideoFrame()).has_value());
    }

    void luminanceOfAnImage() {
        QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(153, 153, 153));
        QCOMPARE(*CameraFrameConverter::meanLuminance(image), 0.6f);
        QVERIFY(!CameraFrameConverter::meanLuminance(QImage()).has_value());
    }

    void fakeCameraDeliversToRunningCapturesOnly() {
        FakeCameraSource camera;
        QList<QSize> frames;
        QStringList failures;
        auto capture = camera.start(
            QStringLiteral("usb-cam"), QSize(1280, 720),
            [&](const QVideoFrame& frame) { frames.append(frame.size()); },
            [&](const QString& reason) { failures.append(reason); });
        QCOMPARE(camera.lastStartedID(), QStringLiteral("usb-cam"));
        QVERIFY(camera.deliver(FakeCameraSource::frame(Format::Format_YUYV, QSize(64, 48), Qt::black)));
        capture->setResolution(QSize(1920, 1080));
        QCOMPARE(camera.lastResolution(), QSize(1920, 1080));
        QCOMPARE(capture->resolution(), QSize(1920, 1080));
        camera.failRunning(QStringLiteral("unplugged"));
        QVERIFY(!camera.deliver(FakeCameraSource::frame(Format::Format_YUYV, QSize(64, 48), Qt::black)));
        QCOMPARE(frames, QList<QSize>{QSize(64, 48)});
        QCOMPARE(failures, QStringList{QStringLiteral("unplugged")});
        capture.reset();
        QCOMPARE(camera.runningCaptures(), 0);

        camera.setStartFailure(QStringLiteral("busy"));
        capture = camera.start(
            {}, QSize(1280, 720), [&](const QVideoFrame&) { QFAIL("no frames after a failed start"); },
            [&](const QString& reason) { failures.append(reason); });
        QCOMPARE(failures.last(), QStringLiteral("busy"));
        QVERIFY(!camera.deliver(FakeCameraSource::frame(Format::Format_NV12, QSize(64, 48), Qt::black)));

        camera.setAccess(QStringLiteral("locked"), CameraAccess::denied);
        QCOMPARE(camera.access(QStringLiteral("locked")), CameraAccess::denied);
        QCOMPARE(camera.access(QStringLiteral("usb-cam")), CameraAccess::authorized);
    }

    void chooseMode_data() {
        using Mode = QtCameraSource::Mode;
        QTest::addColumn<QList<Mode>>("modes");
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<int>("expected");
        const Mode yuyv480{Format::Format_YUYV, QSize(640, 480), 30};
        const Mode yuyv720slow{Format::Format_YUYV, QSize(1280, 720), 10};
        const Mode jpeg720{Format::Format_Jpeg, QSize(1280, 720), 30};
        const Mode nv12_720{Format::Format_NV12, QSize(1280, 720), 30};
        const Mode jpeg1080{Format::Format_Jpeg, QSize(1920, 1080), 30};
        QTest::newRow("none") << QList<Mode>{} << QSize(1280, 720) << -1;
        QTest::newRow("smooth before slow")
            << QList<Mode>{yuyv720slow, jpeg720, yuyv480} << QSize(1280, 720) << 1;
        QTest::newRow("uncompressed before compressed")
            << QList<Mode>{jpeg720, nv12_720} << QSize(1280, 720) << 1;
        QTest::newRow("smallest that covers")
            << QList<Mode>{jpeg1080, jpeg720, yuyv480} << QSize(1280, 720) << 1;
        QTest::newRow("largest when none covers") << QList<Mode>{yuyv480, jpeg720} << QSize(1920, 1080) << 1;
    }
    void chooseMode() {
        using Mode = QtCameraSource::Mode;
        QFETCH(QList<Mode>, modes);
        QFETCH(QSize, wanted);
        QFETCH(int, expected);
        QCOMPARE(QtCameraSource::chooseMode(modes, wanted), expected);
    }

    void accessWithoutCameras() {
        QTemporaryDir folder;
        QtCameraSource source(folder.path());
        QCOMPARE(source.access({}), CameraAccess::unavailable);
        QCOMPARE(source.access(QStringLiteral("usb-none-video-index0")), CameraAccess::unavailable);
        QCOMPARE(source.access(QStringLiteral("../../etc/passwd")), CameraAccess::unavailable);
        QVERIFY(source.nodePath({}).isEmpty());
    }

    void startingWithoutACameraReportsIt() {
        QTemporaryDir folder;
        QtCameraSource source(folder.path());
        QMutex mutex;
        QString failure;
        QString thread;
        auto capture = source.start(
            {}, QSize(1280, 720), [](const QVideoFrame&) { QFAIL("no camera, no frames"); },
            [&](const QString& reason) {
                QMutexLocker lock(&mutex);
                failure = reason;
                thread = QThread::currentThread()->objectName();
            });
        QTRY_VERIFY([&] {
            QMutexLocker lock(&mutex);
            return !failure.isEmpty();
        }());
        QCOMPARE(failure, QStringLiteral("no camera"));
        QCOMPARE(thread, QStringLiteral("app.tovra.recording.camera"));
        capture.reset();
    }

    void accessRefusedIsDenied() {
        if (::geteuid() == 0)
            QSKIP("root opens every node");
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("v4l/by-id")));
        QFile node(folder.filePath(QStringLiteral("video0")));
        QVERIFY(node.open(QIODevice::WriteOnly));
        node.close();
        QVERIFY(node.setPermissions(QFileDevice::Permissions()));
        QVERIFY(
            QFile::link(node.fileName(), folder.filePath(QStringLiteral("v4l/by-id/usb-cam-video-index0"))));
        QtCameraSource source(folder.path());
        QCOMPARE(source.access(QStringLiteral("usb-cam-video-index0")), CameraAccess::denied);
        QCOMPARE(source.access({}), CameraAccess::denied);
    }
};

QTEST_MAIN(TestCameraFrames)
#include "tst_CameraFrames.moc"
