// The camera bubble's frame renderer: the frame gate, gap and hold reports, holds, crops,
// background effects and what happens to frames once the bubble is gone.
#include "platform/SerialQueue.h"
#include "platform/fake/FakeCameraSource.h"
#include "platform/fake/ManualScheduler.h"
#include "recording/onscreen/RecordingCameraRenderer.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPainter>
#include <QTest>
#include <QVideoFrame>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

using Parameters = RecordingCameraRenderer::Parameters;

QVideoFrame grey(int level, QSize size = QSize(64, 64)) {
    return FakeCameraSource::frame(QVideoFrameFormat::Format_BGRA8888, size, QColor(level, level, level));
}

// A renderer on a manual clock, its log lines and the images it hands out.
struct Fixture {
    ManualScheduler clock;
    FakeCameraSource camera;
    mutable QMutex mutex;
    QStringList lines;
    QList<QImage> images;
    std::unique_ptr<RecordingCameraRenderer> renderer;

    explicit Fixture(bool segmenter = false) {
        renderer = std::make_unique<RecordingCameraRenderer>(
            clock, segmenter ? camera.makePersonSegmenter() : nullptr, [this](const QString& line) {
                QMutexLocker lock(&mutex);
                lines.append(line);
            });
        renderer->onFrame = [this](const QImage& image) { images.append(image); };
        Parameters parameters;
        parameters.targetPixelSize = QSize(32, 32);
        parameters.mirrored = false;
        renderer->update(parameters);
    }

    // Waits for the queue, then delivers what it handed to the main thread.
    void settle() {
        renderer->queue().sync([] {});
        QCoreApplication::sendPostedEvents();
    }
    // One frame at the current time, rendered before returning.
    void frame(const QVideoFrame& frame) {
        renderer->receive(frame);
        settle();
    }
    QStringList log() const {
        QMutexLocker lock(&mutex);
        return lines;
    }
    QStringList logStarting(const QString& prefix) const {
        QStringList matching;
        for (const QString& line : log())
            if (line.startsWith(prefix))
                matching.append(line);
        return matching;
    }
};

} // namespace

class TestCameraRenderer : public QObject {
    Q_OBJECT

private slots:
    void framesCloserThanOneThirtiethAreDropped() {
        Fixture fixture;
        for (int index = 0; index < 6; ++index) {
            fixture.frame(grey(128));
            fixture.clock.advance(0.020);
        }
        // 0, 40 and 80 ms pass; 20, 60 and 100 ms come too soon after them.
        QCOMPARE(fixture.images.size(), 3);
        QCOMPARE(fixture.images.first().size(), QSize(32, 32));
    }

    void gapsAreReported_data() {
        QTest::addColumn<double>("pause");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("200 ms") << 0.2 << QStringList{QStringLiteral("camera frames: 200ms gap")};
        QTest::newRow("150 ms") << 0.15 << QStringList{};
    }
    void gapsAreReported() {
        QFETCH(double, pause);
        QFETCH(QStringList, expected);
        Fixture fixture;
        fixture.clock.advance(5);
        fixture.frame(grey(128));
        QVERIFY2(fixture.logStarting(QStringLiteral("camera frames")).isEmpty(), "a first frame has no gap");
        fixture.clock.advance(pause);
        fixture.frame(grey(128));
        QCOMPARE(fixture.logStarting(QStringLiteral("camera frames")), expected);
        QCOMPARE(fixture.images.size(), 2);
    }

    void holdEndsOnABrightEnoughFrame_data() {
        QTest::addColumn<int>("lastLevel");
        QTest::addColumn<int>("droppedLevel");
        QTest::addColumn<int>("endingLevel");
        QTest::addColumn<QString>("reference");
        // Reference 0.6: the threshold is half of it.
        QTest::newRow("ref 0.6: 0.3 dropped, 0.31 ends") << 153 << 76 << 80 << QStringLiteral("0.600");
        // Reference 0.03: half would be below 0.02, so 0.02 is the threshold.
        QTest::newRow("ref 0.03: threshold 0.02") << 8 << 5 << 6 << QStringLiteral("0.031");
    }
    void holdEndsOnABrightEnoughFrame() {
        QFETCH(int, lastLevel);
        QFETCH(int, droppedLevel);
        QFETCH(int, endingLevel);
        QFETCH(QString, reference);
        Fixture fixture;
        fixture.clock.advance(1);
        fixture.frame(grey(lastLevel));
        fixture.renderer->beginHold(2.5);
        QCOMPARE(fixture.log().last(), QStringLiteral("camera hold: begin (2.5s budget)"));
        fixture.clock.advance(0.1);
        fixture.frame(grey(droppedLevel));
        QCOMPARE(fixture.images.size(), 1);
        QVERIFY(fixture.renderer->isHolding());
        fixture.clock.advance(0.1);
        fixture.frame(grey(endingLevel));
        QCOMPARE(fixture.images.size(), 2);
        QVERIFY(!fixture.renderer->isHolding());
        const QStringList released = fixture.logStarting(QStringLiteral("camera hold: released"));
        QCOMPARE(released.size(), 1);
        QVERIFY2(
            released.first().startsWith(QStringLiteral("camera hold: released after 2 frames, 200ms, lum ")),
            qPrintable(released.first()));
        QVERIFY2(released.first().endsWith(QStringLiteral(" vs ref ") + reference),
                 qPrintable(released.first()));
    }

    void holdOfDarkFramesTimesOut() {
        Fixture fixture;
        fixture.clock.advance(1);
        fixture.frame(grey(153));
        fixture.renderer->beginHold(2.5);
        for (int step = 0; step < 4; ++step) {
            fixture.clock.advance(0.6);
            fixture.frame(grey(10));
        }
        QCOMPARE(fixture.images.size(), 1);
        fixture.clock.advance(0.1);
        fixture.frame(grey(10));
        QCOMPARE(fixture.images.size(), 2);
        const QStringList released = fixture.logStarting(QStringLiteral("camera hold: released"));
        QCOMPARE(released.size(), 1);
        QVERIFY2(released.first().startsWith(QStringLiteral("camera hold: released after 5 frames, 2500ms")),
                 qPrintable(released.first()));
        QVERIFY(released.first().endsWith(QStringLiteral(" (TIMEOUT)")));
    }

    void holdTimeIsCountedFromItsStart() {
        // A budget other than 2.5 s still reports the time since the hold began.
        Fixture fixture;
        fixture.clock.advance(1);
        fixture.frame(grey(153));
        fixture.renderer->beginHold(1.0);
        fixture.clock.advance(0.5);
        fixture.frame(grey(200));
        const QStringList released = fixture.logStarting(QStringLiteral("camera hold: released"));
        QCOMPARE(released.size(), 1);
        QVERIFY2(released.first().contains(QStringLiteral(", 500ms,")), qPrintable(released.first()));
        QCOMPARE(fixture.log().first(), QStringLiteral("camera hold: begin (1s budget)"));
    }

    void parameterChangesDuringAHoldRedrawTheHeldFrame() {
        Fixture fixture(true);
        fixture.clock.advance(1);
        fixture.frame(FakeCameraSource::frameFromImage(person()));
        QCOMPARE(fixture.images.size(), 1);
        QCOMPARE(qAlpha(fixture.images.last().pixel(0, 0)), 255);
        fixture.renderer->beginHold(2.5);
        Parameters removed = fixture.renderer->parameters();
        removed.targetPixelSize = QSize(160, 160);
        removed.background = RecordingCameraBackground::remove;
        fixture.renderer->update(removed);
        fixture.settle();
        QCOMPARE(fixture.images.size(), 2);
        const QImage redrawn = fixture.images.last();
        QCOMPARE(redrawn.size(), QSize(160, 160));
        QCOMPARE(qAlpha(redrawn.pixel(2, 2)), 0);
        QVERIFY(qAlpha(redrawn.pixel(80, 70)) > 200);
        QVERIFY(fixture.renderer->isHolding());
    }

    void blurKeepsThePersonSharp() {
        Fixture fixture(true);
        Parameters blurred = fixture.renderer->parameters();
        blurred.targetPixelSize = QSize(160, 160);
        blurred.background = RecordingCameraBackground::blur;
        fixture.renderer->update(blurred);
        fixture.frame(FakeCameraSource::frameFromImage(person()));
        QCOMPARE(fixture.images.size(), 1);
        const QImage image = fixture.images.last();
        // The striped background is smoothed towards its mean; the face keeps its colour.
        const QColor stripeA = image.pixelColor(6, 40), stripeB = image.pixelColor(14, 40);
        QVERIFY2(std::abs(stripeA.green() - stripeB.green()) < 40,
                 qPrintable(QStringLiteral("%1 vs %2").arg(stripeA.green()).arg(stripeB.green())));
        const QColor face = image.pixelColor(80, 60);
        QVERIFY2(std::abs(face.red() - 230) <= 6 && std::abs(face.green() - 180) <= 6 &&
                     std::abs(face.blue() - 150) <= 6,
                 qPrintable(face.name()));
    }

    void blurSigma_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("sigma");
        QTest::newRow("60 px") << 60 << 4.0;
        QTest::newRow("240 px") << 240 << 10.0;
    }
    void blurSigma() {
        QFETCH(int, width);
        QFETCH(double, sigma);
        QCOMPARE(RecordingCameraRenderer::blurSigma(width), sigma);
    }

    void zoomAndPanAreClampedWhereUsed_data() {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPointF>("pan");
        QTest::addColumn<double>("sameZoom");
        QTest::addColumn<QPointF>("samePan");
        QTest::newRow("zoom 0.5 as 1") << 0.5 << QPointF() << 1.0 << QPointF();
        QTest::newRow("zoom 4 as 2.5") << 4.0 << QPointF() << 2.5 << QPointF();
        QTest::newRow("pan (3, -3) as (1, -1)") << 2.0 << QPointF(3, -3) << 2.0 << QPointF(1, -1);
    }
    void zoomAndPanAreClampedWhereUsed() {
        QFETCH(double, zoom);
        QFETCH(QPointF, pan);
        QFETCH(double, sameZoom);
        QFETCH(QPointF, samePan);
        // A frame whose every crop looks different: colour follows position.
        QImage gradient(192, 108, QImage::Format_ARGB32);
        for (int y = 0; y < gradient.height(); ++y)
            for (int x = 0; x < gradient.width(); ++x)
                gradient.setPixel(x, y, qRgb(x, y * 2, (x + y) % 256));
        const QVideoFrame frame = FakeCameraSource::frameFromImage(gradient);
        Fixture fixture;
        const auto render = [&](double z, QPointF p) {
            Parameters parameters = fixture.renderer->parameters();
            parameters.zoom = z;
            parameters.pan = p;
            fixture.renderer->update(parameters);
            fixture.clock.advance(0.1);
            fixture.frame(frame);
            return fixture.images.last();
        };
        const QImage clamped = render(zoom, pan);
        QCOMPARE(render(sameZoom, samePan), clamped);
        QVERIFY(render(1.5, QPointF(0.5, 0.5)) != clamped);
    }

    void panMovesTheCropUpAndRight() {
        // Left half red, right half blue; pan right shows blue only.
        Fixture fixture;
        Parameters parameters = fixture.renderer->parameters();
        parameters.zoom = 2;
        parameters.pan = QPointF(1, 0);
        fixture.renderer->update(parameters);
        fixture.frame(FakeCameraSource::frame(QVideoFrameFormat::Format_NV12, QSize(128, 64), Qt::red,
                                              QColor(Qt::blue)));
        QCOMPARE(fixture.images.size(), 1);
        QVERIFY(fixture.images.last().pixelColor(0, 16).blue() > 200);
        QCOMPARE(fixture.renderer->sourceSize(), QSize(128, 64));
    }

    void mirroringSwapsSides() {
        Fixture fixture;
        Parameters parameters = fixture.renderer->parameters();
        parameters.mirrored = true;
        parameters.aspect = 0.5;
        fixture.renderer->update(parameters);
        fixture.frame(FakeCameraSource::frame(QVideoFrameFormat::Format_YUYV, QSize(128, 64), Qt::red,
                                              QColor(Qt::blue)));
        const QImage image = fixture.images.last();
        QVERIFY(image.pixelColor(1, 16).blue() > 200);
        QVERIFY(image.pixelColor(30, 16).red() > 200);
    }

    void framesWithoutAnImageAreDropped_data() {
        QTest::addColumn<QVideoFrame>("frame");
        QTest::newRow("1x1 source") << grey(128, QSize(1, 1));
        QTest::newRow("invalid frame") << QVideoFrame();
    }
    void framesWithoutAnImageAreDropped() {
        QFETCH(QVideoFrame, frame);
        Fixture fixture;
        fixture.frame(frame);
        QVERIFY(fixture.images.isEmpty());
    }

    void onlyTheNewestWaitingFrameIsRendered() {
        Fixture fixture;
        // Keep the queue busy while three frames arrive.
        std::mutex mutex;
        std::condition_variable wake;
        bool go = false;
        fixture.renderer->queue().async([&] {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return go; });
        });
        fixture.renderer->receive(grey(20));
        fixture.renderer->receive(grey(120));
        fixture.renderer->receive(grey(220));
        {
            std::lock_guard lock(mutex);
            go = true;
        }
        wake.notify_all();
        fixture.settle();
        QCOMPARE(fixture.images.size(), 1);
        QCOMPARE(qRed(fixture.images.first().pixel(5, 5)), 220);
    }

    void nothingReachesTheBubbleAfterItIsHidden() {
        Fixture fixture;
        fixture.frame(grey(100));
        QCOMPARE(fixture.images.size(), 1);
        // Rendered, but still on its way to the main thread when the bubble goes.
        fixture.clock.advance(0.1);
        fixture.renderer->receive(grey(100));
        fixture.renderer->queue().sync([] {});
        fixture.renderer->releaseHeldFrame();
        QCoreApplication::sendPostedEvents();
        fixture.clock.advance(0.1);
        fixture.frame(grey(100));
        QCOMPARE(fixture.images.size(), 1);
    }

    void framesAfterTheRendererIsGoneAreDropped() {
        Fixture fixture;
        auto capture = fixture.camera.start({}, QSize(1280, 720), fixture.renderer->frameHandler(),
                                            [](const QString&) {});
        QVERIFY(fixture.camera.deliver(grey(100)));
        fixture.settle();
        QCOMPARE(fixture.images.size(), 1);
        fixture.clock.advance(0.1);
        fixture.renderer->receive(grey(100));
        fixture.renderer->queue().sync([] {});
        fixture.renderer.reset();
        QCoreApplication::sendPostedEvents();
        QVERIFY(fixture.camera.deliver(grey(100)));
        QCOMPARE(fixture.images.size(), 1);
    }

private:
    // A face-like blob over a striped backdrop: the fake's face box (0.35, 0.2, 0.3, 0.3).
    static QImage person() {
        QImage image(320, 320, QImage::Format_ARGB32);
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                image.setPixelColor(x, y, (x / 16) % 2 ? QColor(20, 160, 40) : QColor(40, 60, 200));
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(90, 40, 30));
        painter.drawRect(QRectF(70, 180, 180, 140));
        painter.setBrush(QColor(230, 180, 150));
        painter.drawEllipse(QRectF(112, 64, 96, 112));
        return image;
    }
};

QTEST_MAIN(TestCameraRenderer)
#include "tst_camera_renderer.moc"
