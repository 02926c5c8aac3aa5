// The scroll frame grabber: the region on its screen, stillness from a sample grid, the
// conversion throttle with its trailing flush, and reading frames once.
#include "scroll/ScrollFrameGrabber.h"

#include "platform/fake/FakeCaptureDisplays.h"
#include "platform/fake/FakeScreenStreams.h"
#include "platform/fake/ManualClock.h"
#include "platform/fake/RecordingSystemLog.h"

#include <QTest>
#include <cmath>

namespace {

// Two screens side by side: the primary 1000x800 at 1x, a second 800x600 at 2x to its
// right, both with their bottoms at y 0.
struct Rig {
    FakeCaptureDisplays displays;
    FakeScreenStreams streams;
    ManualClock clock;
    RecordingSystemLog log;

    Rig() {
        displays.addScreen({1u, QRectF(0, 0, 1000, 800), 1, QStringLiteral("primary")});
        displays.addScreen({2u, QRectF(1000, 0, 800, 600), 2, QStringLiteral("side")});
    }
    ScrollFrameGrabber::Services services() { return {streams, displays, clock, log}; }
    std::unique_ptr<ScrollFrameGrabber> make(const QRectF& rect = QRectF(100, 100, 300, 200)) {
        auto grabber = ScrollFrameGrabber::make(rect, std::nullopt, services());
        if (grabber)
            grabber->prepare();
        return grabber;
    }
    void push(ScrollFrameGrabber& grabber, const QImage& image, double time) {
        streams.last()->push({image, time, true});
        grabber.waitForIntake();
    }
};

// A 24x24 frame: pixel (x, y) is sample cell (x, y); green `level` everywhere.
QImage gridFrame(int level) {
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(QColor(10, level, 20));
    return image;
}

// The frame with the first `cells` cells (row by row) raised by `delta` green levels.
QImage withChangedCells(QImage image, int cells, int delta) {
    for (int i = 0; i < cells; ++i) {
        const int x = i % 24, y = i / 24;
        QColor c = image.pixelColor(x, y);
        c.setGreen(c.green() + delta);
        image.setPixelColor(x, y, c);
    }
    return image;
}

} // namespace

class TestScrollFrameGrabber : public QObject {
    Q_OBJECT

private slots:
    void geometry_data() {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<bool>("made");
        QTest::addColumn<quint32>("display");
        QTest::addColumn<QRectF>("source");
        QTest::addColumn<QSize>("output");
        QTest::newRow("inside the primary")
            << QRectF(100, 100, 300, 200) << true << 1u << QRectF(100, 500, 300, 200) << QSize(300, 200);
        // Clipped to the first screen in order that it touches; never spans two.
        QTest::newRow("straddling two screens")
            << QRectF(900, 100, 300, 200) << true << 1u << QRectF(900, 500, 100, 200) << QSize(100, 200);
        QTest::newRow("on the second screen, 2x, halves round away")
            << QRectF(1100.25, 50, 100, 100.25) << true << 2u << QRectF(100.25, 449.75, 100, 100.25)
            << QSize(200, 201);
        QTest::newRow("7 points high") << QRectF(100, 100, 300, 7) << false << 0u << QRectF() << QSize();
        QTest::newRow("8 points high")
            << QRectF(100, 100, 300, 8) << true << 1u << QRectF(100, 692, 300, 8) << QSize(300, 8);
        QTest::newRow("7 visible points of a wider region")
            << QRectF(993, 100, 300, 50) << false << 0u << QRectF() << QSize();
        QTest::newRow("on no screen") << QRectF(-500, -500, 100, 100) << false << 0u << QRectF() << QSize();
        QTest::newRow("not finite") << QRectF(qQNaN(), 0, 100, 100) << false << 0u << QRectF() << QSize();
    }
    void geometry() {
        QFETCH(QRectF, rect);
        QFETCH(bool, made);
        Rig rig;
        auto grabber = ScrollFrameGrabber::make(rect, std::nullopt, rig.services());
        QCOMPARE(grabber != nullptr, made);
        if (!made)
            return;
        QTEST(grabber->displayID(), "display");
        QTEST(grabber->sourceRectPoints(), "source");
        QTEST(QSize(grabber->outputWidth(), grabber->outputHeight()), "output");
    }

    void screenWithoutIdentifierGivesNoGrabber() {
        Rig rig;
        rig.displays.addScreen({std::nullopt, QRectF(0, 800, 500, 500), 1, QStringLiteral("unnamed")});
        QVERIFY(!ScrollFrameGrabber::make(QRectF(10, 900, 100, 100), std::nullopt, rig.services()));
    }

    void streamReadsTheRegionWithoutPointer() {
        Rig rig;
        auto grabber = ScrollFrameGrabber::make(QRectF(1100, 50, 100, 100), 77u, rig.services());
        QVERIFY(grabber);
        QVERIFY(!grabber->isRunning());
        grabber->prepare();
        QVERIFY(grabber->isRunning());
        const ScreenStreamConfiguration& config = rig.streams.last()->configuration();
        QCOMPARE(config.source.displayID, 2u);
        QCOMPARE(config.source.windowID, std::optional<quint32>(77u));
        QCOMPARE(config.source.sourceRect, std::optional<QRectF>(QRectF(100, 450, 100, 100)));
        QCOMPARE(config.fps, 30);
        QVERIFY(!config.showsCursor);
        grabber->stop();
        QVERIFY(rig.streams.last()->isStopped());
        QVERIFY(!grabber->isRunning());
        // Stopping again, without a stream, is harmless.
        grabber->stop();
    }

    void failuresAreLogged() {
        Rig rig;
        rig.streams.failNextStart(ScreenStreamFailure::windowNotFound, QStringLiteral("gone"));
        auto grabber = rig.make();
        QVERIFY(!grabber->isRunning());
        QCOMPARE(rig.log.lines(),
                 QStringList{QStringLiteral("[Tovra] scroll capture stream failed to start: gone")});
        // A failed start leaves a grabber without frames and with infinite times.
        QVERIFY(grabber->grab().isNull());
        QVERIFY(grabber->latestFrame().isNull());
        QVERIFY(std::isinf(grabber->settleState().sinceLastFrame));

        Rig other;
        auto running = other.make();
        other.streams.last()->breakDown(QStringLiteral("connection lost"));
        QCOMPARE(other.log.lines(),
                 QStringList{QStringLiteral("[Tovra] scroll capture stream stopped: connection lost")});
    }

    void settle_data() {
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("delta");
        QTest::addColumn<bool>("change");
        QTest::newRow("6 cells by 9 is quiet") << 6 << 9 << false;
        QTest::newRow("7 cells by 9 is a change") << 7 << 9 << true;
        QTest::newRow("every cell by exactly 8 is quiet") << 576 << 8 << false;
        QTest::newRow("every cell by 9 downwards is a change") << 576 << -9 << true;
    }
    void settle() {
        QFETCH(int, cells);
        QFETCH(int, delta);
        QFETCH(bool, change);
        Rig rig;
        auto grabber = rig.make();

        const auto before = grabber->settleState();
        QCOMPARE(before.quietFrames, 0);
        QVERIFY(std::isinf(before.sinceLastFrame) && std::isinf(before.sinceLastChange));
        QCOMPARE(before.frameCount, 0u);
        QCOMPARE(before.changeCount, 0u);

        rig.clock.advance(1);
        rig.push(*grabber, gridFrame(100), 1);
        auto first = grabber->settleState();
        QCOMPARE(first.frameCount, 1u);
        QCOMPARE(first.quietFrames, 0);
        QCOMPARE(first.sinceLastChange, 0.0);
        QCOMPARE(first.changeCount, 0u);

        rig.clock.advance(0.5);
        rig.push(*grabber, withChangedCells(gridFrame(100), cells, delta), 1.5);
        const auto second = grabber->settleState();
        QCOMPARE(second.frameCount, 2u);
        QCOMPARE(second.quietFrames, change ? 0 : 1);
        QCOMPARE(second.changeCount, change ? 1u : 0u);
        QCOMPARE(second.sinceLastChange, change ? 0.0 : 0.5);
        QCOMPARE(grabber->counters().lastFrameAt, std::optional<double>(1.5));
    }

    void stillRegionIsNotCounted() {
        Rig rig;
        auto grabber = rig.make();
        // A pixel off the sample grid: not a change, but a frame.
        const QImage offGrid = gridFrame(100).scaled(48, 48);
        rig.push(*grabber, offGrid, 0.1);
        QImage moved = offGrid;
        moved.setPixelColor(1, 1, Qt::red);
        rig.push(*grabber, moved, 0.2);
        QCOMPARE(grabber->settleState().quietFrames, 1);
        QVERIFY(!grabber->grab().isNull());
        // The same pixels again and again: idle ticks, neither counted nor handed out.
        for (int i = 0; i < 5; ++i) {
            rig.clock.advance(0.1);
            rig.push(*grabber, moved.copy(), 0.3 + i * 0.1);
        }
        const auto state = grabber->settleState();
        QCOMPARE(state.quietFrames, 1);
        QCOMPARE(state.frameCount, 2u);
        QVERIFY(qAbs(state.sinceLastFrame - 0.5) < 1e-9);
        QVERIFY(grabber->grab().isNull());
    }

    void smallFramesAreConvertedButNotSettled() {
        Rig rig;
        auto grabber = rig.make();
        QImage small(23, 40, QImage::Format_RGB32);
        small.fill(Qt::blue);
        rig.push(*grabber, small, 0);
        QCOMPARE(grabber->grab().size(), QSize(23, 40));
        QCOMPARE(grabber->settleState().frameCount, 0u);
    }

    void grabHandsOutOnce() {
        Rig rig;
        auto grabber = rig.make();
        QVERIFY(!grabber->conversionSample(0));
        rig.push(*grabber, gridFrame(50), 0);
        const auto sample = grabber->conversionSample(0);
        QVERIFY(sample);
        QCOMPARE(sample->counter, 1u);
        QVERIFY(!grabber->conversionSample(1));
        const QImage first = grabber->grab();
        QVERIFY(!first.isNull());
        QCOMPARE(first.format(), QImage::Format_ARGB32_Premultiplied);
        QVERIFY(grabber->grab().isNull());
        QCOMPARE(grabber->latestFrame(), first);
        QCOMPARE(grabber->latestFrame(), first);
        QVERIFY(grabber->grab().isNull());
    }

    // Frames are handed on in the stream's own memory as premultiplied ARGB (its pixels are
    // opaque); while anyone holds a frame the memory is not the stream's to refill, and a
    // reader that draws on its frame draws on a copy.
    void framesAreHandedOnWithoutACopy() {
        Rig rig;
        auto grabber = rig.make();
        QImage streamFrame(24, 24, QImage::Format_RGB32);
        streamFrame.fill(qRgb(0x40, 0x40, 0x40));
        rig.push(*grabber, streamFrame, 0);
        QImage frame = grabber->grab();
        QCOMPARE(frame.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(frame.constBits(), streamFrame.constBits());
        QCOMPARE(frame.pixel(3, 3), qRgb(0x40, 0x40, 0x40));
        QVERIFY(!streamFrame.isDetached());
        frame.setPixel(3, 3, qRgb(0xff, 0, 0));
        QCOMPARE(streamFrame.pixel(3, 3), qRgb(0x40, 0x40, 0x40));
        frame = QImage();
        // The grabber gone, nothing holds the stream's memory any more.
        grabber.reset();
        QVERIFY(streamFrame.isDetached());
    }

    // Default interval 1/30 s: frames closer than 1/60 s wait for the trailing flush.
    void throttleHoldsBackAndFlushes() {
        Rig rig;
        auto grabber = rig.make();
        rig.push(*grabber, gridFrame(10), 1.0);
        QCOMPARE(grabber->grab().pixelColor(0, 0).green(), 10);
        rig.push(*grabber, gridFrame(20), 1.010);
        QVERIFY(grabber->grab().isNull());
        rig.clock.advance(0.049);
        grabber->waitForIntake();
        QVERIFY(grabber->grab().isNull());
        rig.clock.advance(0.002);
        grabber->waitForIntake();
        QCOMPARE(grabber->grab().pixelColor(0, 0).green(), 20);

        // A third frame before the flush: the second is dropped, the third handled.
        rig.push(*grabber, gridFrame(30), 1.020);
        QVERIFY(grabber->grab().isNull());
        rig.push(*grabber, gridFrame(40), 1.040);
        QCOMPARE(grabber->grab().pixelColor(0, 0).green(), 40);
        rig.clock.advance(0.1);
        grabber->waitForIntake();
        QVERIFY(grabber->grab().isNull());
        QCOMPARE(grabber->conversionSample(0)->counter, 3u);
    }

    void throttleSpacing_data() {
        QTest::addColumn<double>("interval");
        QTest::addColumn<double>("gap");
        QTest::addColumn<bool>("converted");
        QTest::newRow("1/24 s: 0.049 s waits") << 1.0 / 24 << 0.049 << false;
        QTest::newRow("1/24 s: 0.051 s converts") << 1.0 / 24 << 0.051 << true;
        QTest::newRow("0.125 s: 0.116 s waits") << 0.125 << 0.116 << false;
        QTest::newRow("0.125 s: 0.117 s converts") << 0.125 << 0.117 << true;
    }
    void throttleSpacing() {
        QFETCH(double, interval);
        QFETCH(double, gap);
        Rig rig;
        auto grabber = rig.make();
        grabber->setConversionInterval(interval);
        QCOMPARE(grabber->conversionInterval(), interval);
        rig.push(*grabber, gridFrame(10), 2.0);
        QVERIFY(!grabber->grab().isNull());
        rig.push(*grabber, gridFrame(20), 2.0 + gap);
        QTEST(!grabber->grab().isNull(), "converted");
    }

    void onDemandConvertsWhenRead() {
        Rig rig;
        auto grabber = rig.make();
        grabber->setConvertsOnDemand(true);
        QVERIFY(grabber->convertsOnDemand());
        rig.push(*grabber, gridFrame(10), 1.0);
        rig.push(*grabber, gridFrame(20), 1.01);
        // Nothing was taken out on the stream's side.
        QVERIFY(!grabber->conversionSample(0));
        QCOMPARE(grabber->latestFrame().pixelColor(0, 0).green(), 20);
        QVERIFY(grabber->grab().isNull());

        // A frame parked before the switch to eager is still read.
        rig.push(*grabber, gridFrame(30), 1.5);
        grabber->setConvertsOnDemand(false);
        QCOMPARE(grabber->grab().pixelColor(0, 0).green(), 30);

        // A held-back frame follows the mode in force at its flush.
        rig.push(*grabber, gridFrame(40), 2.0);
        QVERIFY(!grabber->grab().isNull());
        rig.push(*grabber, gridFrame(50), 2.01);
        grabber->setConvertsOnDemand(true);
        const quint64 conversions = grabber->conversionSample(0)->counter;
        rig.clock.advance(0.06);
        grabber->waitForIntake();
        QCOMPARE(grabber->conversionSample(0)->counter, conversions);
        QCOMPARE(grabber->grab().pixelColor(0, 0).green(), 50);
    }

    void destroyedWithAFlushPending() {
        Rig rig;
        auto grabber = rig.make();
        rig.push(*grabber, gridFrame(10), 1.0);
        rig.push(*grabber, gridFrame(20), 1.01);
        grabber.reset();
        rig.clock.advance(0.1);
        QVERIFY(rig.streams.last()->isStopped());
    }
};

QTEST_GUILESS_MAIN(TestScrollFrameGrabber)
#include "tst_scroll_frame_grabber.moc"
