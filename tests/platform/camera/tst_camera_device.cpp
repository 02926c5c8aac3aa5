// On demand (label "camera", BRENZA_CAMERA_TESTS=1): a real camera's frames arrive through
// the Qt Multimedia backend and convert to images. BRENZA_CAMERA_ID picks a camera by id.
#include "platform/CameraFrameConverter.h"
#include "platform/linux/LinuxCaptureDevices.h"
#include "platform/linux/QtCameraSource.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QTest>
#include <QThread>
#include <QVideoFrame>

class TestCameraDevice : public QObject {
    Q_OBJECT

private slots:
    void framesOfARealCameraArrive() {
        LinuxCaptureDevices devices;
        const QList<CaptureDevice> cameras = devices.cameras();
        if (cameras.isEmpty())
            QSKIP("no camera on this machine");
        const QString id = qEnvironmentVariable("BRENZA_CAMERA_ID", cameras.first().id);
        QtCameraSource source;
        QCOMPARE(source.access(id), CameraAccess::authorized);

        QMutex mutex;
        int frames = 0;
        QImage image;
        QString failure;
        QString frameThread;
        auto capture = source.start(
            id, QSize(1280, 720),
            [&](const QVideoFrame& frame) {
                CameraFrameConverter converter;
                const QImage converted =
                    converter.convert(frame, QRect(QPoint(0, 0), frame.size()), QSize(320, 180), false);
                QMutexLocker lock(&mutex);
                ++frames;
                if (!converted.isNull())
                    image = converted;
                frameThread = QThread::currentThread()->objectName();
            },
            [&](const QString& reason) {
                QMutexLocker lock(&mutex);
                failure = reason;
            });
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000) {
            QTest::qWait(50);
            QMutexLocker lock(&mutex);
            if (frames >= 10 || !failure.isEmpty())
                break;
        }
        QMutexLocker lock(&mutex);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(frames >= 10, qPrintable(QStringLiteral("%1 frames in 10 s").arg(frames)));
        QVERIFY(!image.isNull());
        QVERIFY(!capture->resolution().isEmpty());
        qInfo("%d frames, %dx%d asked, on thread \"%s\"", frames, capture->resolution().width(),
              capture->resolution().height(), qPrintable(frameThread));
        lock.unlock();
        capture.reset();
    }
};

QTEST_MAIN(TestCameraDevice)
#include "tst_camera_device.moc"
