// The scroll-capture session: bad regions, one session at a time, the manual tick feeding
// the stitcher, the keys and buttons that end a session, what each ending delivers, and the
// states the heads-up model shows.
#include "ScrollSynthetic.h"
#include "platform/KeyboardMonitorToken.h"
#include "platform/fake/FakeAccessibilityTree.h"
#include "platform/fake/FakeCaptureDisplays.h"
#include "platform/fake/FakeGlobalKeyboardEvents.h"
#include "platform/fake/FakePrivacyAccess.h"
#include "platform/fake/FakeScreenStreams.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/FakeWindowServer.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "platform/fake/ManualClock.h"
#include "platform/fake/ManualScheduler.h"
#include "platform/fake/RecordingScrollWheelEvents.h"
#include "platform/fake/RecordingSystemLog.h"
#include "platform/linux/SystemClock.h"
#include "screen/CaptureChromeRegistry.h"
#include "scroll/ScrollAxisRouter.h"
#include "scroll/ScrollBorderWindow.h"
#include "scroll/ScrollCaptureBarModel.h"
#include "scroll/ScrollCaptureController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QThread>

namespace {

const ScrollSynthetic::Scene& scene() {
    static const ScrollSynthetic::Scene s = ScrollSynthetic::plainScene(320, 900, 240, 17);
    return s;
}

KeyboardEvent keyDown(quint32 code) {
    KeyboardEvent event;
    event.keyCode = code;
    return event;
}

struct Result {
    std::optional<QByteArray> png;
    double scale = 0;
    bool canceled = false;
};

// One display of 1000 x 800 points at 1x; the region is 320 x 240 points.
struct Rig {
    FakeCaptureDisplays displays;
    FakeScreenStreams streams;
    ManualClock clock;
    // The automatic loop waits for the screen in real time.
    SystemClock realClock;
    FakeAccessibilityTree accessibility;
    FakePrivacyAccess privacy;
    RecordingSystemLog log;
    FakeScreens screens{{FakeScreens::display(QRectF(0, 0, 1000, 800))}};
    ManualScheduler scheduler;
    InMemoryPreferencesStore preferences;
    RecordingScrollWheelEvents wheel;
    FakeWindowServer windows;
    FakeGlobalKeyboardEvents keyboard;
    CaptureChromeRegistry chrome;
    std::unique_ptr<ScrollCaptureController> controller;
    QList<Result> results;
    const QRectF region{100, 200, 320, 240};

    explicit Rig(bool realTime = false, Clock* ownClock = nullptr) {
        displays.addScreen({1u, QRectF(0, 0, 1000, 800), 1, QStringLiteral("display")});
        screens.setCompositing(false);
        Clock& time = ownClock ? *ownClock : realTime ? static_cast<Clock&>(realClock) : clock;
        controller = std::make_unique<ScrollCaptureController>(ScrollCaptureController::Services{
            streams, displays, time, log, screens, scheduler, preferences, wheel, windows, keyboard,
            accessibility, privacy, chrome, true, 100});
    }
    // Automatic scrolling of the scene: each wheel line moves it 20 rows, to its end.
    void scrollWithTheWheel() {
        wheel.onPost = [this](const RecordingScrollWheelEvents::Post& post) {
            const int end = scene().document.height() - scene().viewHeight;
            top = std::clamp(top + post.lines * 20, 0, end);
            streams.last()->push({scene().frameAt(top, 0), (time += 0.1), true});
            controller->waitForIntake();
        };
    }
    int top = 0;
    ScrollCaptureController::ResultHandler handler() {
        return [this](std::optional<QByteArray> png, double scale, bool canceled) {
            results.append({std::move(png), scale, canceled});
        };
    }
    void start(std::optional<QRectF> rect = std::nullopt) {
        controller->start(rect.value_or(region), std::nullopt, handler());
        // The stream starts after start() has returned.
        scheduler.advance(0);
    }
    // Shows the frame on the stream and lets one tick take it and stitch it.
    void show(const QImage& frame) {
        time += 0.1;
        streams.last()->push({frame, time, true});
        controller->waitForIntake();
        clock.advance(0.1);
        // Past the slowest tick interval: one tick takes the frame.
        scheduler.advance(0.13);
        QVERIFY(QTest::qWaitFor([&] { return !controller->hasFramesInFlight(); }, 10000));
    }
    double time = 0;
};

// What the stitching engine makes of the frames at those scroll positions.
QImage stitched(std::initializer_list<int> tops) {
    ScrollAxisRouter router(true);
    for (int top : tops)
        router.ingest(scene().frameAt(top, 0));
    return router.stitcher().finalize().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage decoded(const QByteArray& png) {
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

class TestScrollCaptureController : public QObject {
    Q_OBJECT

private slots:
    void badRegionsAnswerAtOnce_data() {
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("on no screen") << QRectF(-900, -900, 300, 300);
        QTest::newRow("7 points high") << QRectF(100, 100, 300, 7);
    }
    void badRegionsAnswerAtOnce() {
        QFETCH(QRectF, rect);
        Rig rig;
        rig.controller->start(rect, std::nullopt, rig.handler());
        QCOMPARE(rig.results.size(), 1);
        QVERIFY(!rig.results[0].png);
        QCOMPARE(rig.results[0].scale, 2.0);
        QVERIFY(!rig.results[0].canceled);
        QVERIFY(!rig.controller->isActive());
        QVERIFY(!rig.controller->borderWindow());
        QVERIFY(!rig.controller->barWindow());
        QVERIFY(rig.streams.started().isEmpty());
    }

    void oneSessionAtATime() {
        Rig rig;
        rig.start();
        QVERIFY(rig.controller->isActive());
        bool answered = false;
        rig.controller->start(QRectF(0, 0, 200, 200), std::nullopt,
                              [&](auto, double, bool) { answered = true; });
        rig.controller->finish(false);
        QVERIFY(!answered);
        QCOMPARE(rig.results.size(), 1);
        QCOMPARE(rig.streams.started().size(), 1);
    }

    void escapeCancelsAtOnceAndClearsTheChrome() {
        Rig rig;
        rig.start();
        QVERIFY(rig.controller->borderWindow()->isVisible());
        QVERIFY(rig.controller->barWindow()->isVisible());
        QVERIFY(rig.controller->previewWindow()->isVisible());
        QVERIFY(rig.streams.last()->configuration().showsCursor == false);
        rig.show(scene().frameAt(0, 0));
        // Keys typed into other programs are observed; Escape cancels before returning.
        rig.keyboard.send(keyDown(53));
        QCOMPARE(rig.results.size(), 1);
        QVERIFY(!rig.results[0].png);
        QVERIFY(rig.results[0].canceled);
        QCOMPARE(rig.results[0].scale, 1.0);
        QVERIFY(!rig.controller->isActive());
        QVERIFY(!rig.controller->borderWindow());
        QVERIFY(!rig.controller->barWindow());
        QVERIFY(!rig.controller->previewWindow());
        QTRY_VERIFY(rig.streams.last()->isStopped());
        // A second finish, and keys after the session, do nothing.
        rig.controller->finish(true);
        rig.keyboard.send(keyDown(36));
        QCOMPARE(rig.results.size(), 1);
    }

    // The keys that end a session are taken system-wide from its start until it ends, however it
    // ends, so the captured window never receives them.
    void endingKeysAreHeldOnlyWhileTheSessionRuns_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("canceled");
        QTest::newRow("Return finishes") << 36 << false;
        QTest::newRow("keypad Enter finishes") << 76 << false;
        QTest::newRow("Escape cancels") << 53 << true;
        QTest::newRow("the bar's finish button") << 0 << false;
    }
    void endingKeysAreHeldOnlyWhileTheSessionRuns() {
        QFETCH(int, key);
        QFETCH(bool, canceled);
        Rig rig;
        int holds = 0;
        bool held = false;
        std::function<void(quint32)> press;
        rig.controller->setKeyHold([&](std::function<void(quint32)> onPress) {
            ++holds;
            held = true;
            press = std::move(onPress);
            return std::make_unique<KeyboardMonitorToken>([&held] { held = false; });
        });
        QVERIFY(!held);
        rig.start();
        QCOMPARE(holds, 1);
        QVERIFY(held);
        rig.show(scene().frameAt(0, 0));
        if (key)
            press(quint32(key));
        else
            rig.controller->finish(true);
        // The keys go at once; a delivered image lands later.
        QVERIFY(!rig.controller->isActive());
        QVERIFY(!held);
        QTRY_COMPARE(rig.results.size(), 1);
        QCOMPARE(rig.results[0].canceled, canceled);
        // A stale press after the end does nothing; the next session holds them again.
        press(36);
        QCOMPARE(rig.results.size(), 1);
        rig.start();
        QCOMPARE(holds, 2);
        QVERIFY(held);
        rig.controller->finish(false);
        QVERIFY(!held);
    }

    // The frames leave out the session's own frame, bar and preview, and our other chrome
    // that stays out of captures (a card of an earlier capture), also one that comes while
    // the session runs; a panel the setting lets show is left in.
    void ourChromeStaysOutOfTheFrames() {
        Rig rig;
        QWidget card, shared;
        rig.chrome.add(&card, WindowSharingType::none);
        rig.chrome.add(&shared, WindowSharingType::readOnly);
        card.show();
        shared.show();
        rig.start();
        QList<quint32> expected;
        for (QWidget* window :
             {rig.controller->borderWindow(), rig.controller->barWindow(), rig.controller->previewWindow()})
            expected << quint32(window->winId());
        expected << quint32(card.winId());
        QCOMPARE(rig.streams.last()->hiddenWindows(), expected);
        QWidget later;
        rig.chrome.add(&later, WindowSharingType::none);
        later.show();
        rig.scheduler.advance(ScrollCaptureController::previewRefreshInterval);
        QCOMPARE(rig.streams.last()->hiddenWindows(), expected << quint32(later.winId()));
        rig.controller->finish(false);
    }

    void manualScrollingDeliversTheSpanScrolled() {
        Rig rig;
        rig.start();
        for (int top : {0, 60, 150, 230, 300})
            rig.show(scene().frameAt(top, 0));
        QCOMPARE(rig.controller->barModel().capturedPoints(), 540.0);
        // The preview shows what was stitched, ten times a second at most.
        rig.scheduler.advance(0.1);
        QCOMPARE(rig.controller->barModel().preview().size(), QSize(200, 338));
        // Return, typed in our own windows, finishes and is swallowed.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier);
        QApplication::sendEvent(rig.controller->barWindow()->windowHandle(), &press);
        QVERIFY(!rig.controller->isActive());
        QTRY_COMPARE(rig.results.size(), 1);
        QVERIFY(!rig.results[0].canceled);
        QVERIFY(rig.results[0].png);
        const QImage image = decoded(*rig.results[0].png);
        QCOMPARE(image.size(), QSize(320, 540));
        QCOMPARE(image, stitched({0, 60, 150, 230, 300}));
    }

    void sidewaysScrollingComesOutSideways() {
        Rig rig;
        rig.start();
        // Content moving to the left: the document runs sideways.
        const ScrollSynthetic::Scene wide = ScrollSynthetic::plainScene(240, 1200, 320, 23);
        for (int left : {0, 50, 110, 170, 240, 300, 370, 430})
            rig.show(ScrollSynthetic::transposedCopy(wide.frameAt(left, 0)));
        QVERIFY(!rig.controller->barModel().autoAvailable());
        rig.scheduler.advance(0.1);
        // The preview turns with it: wider than high.
        const QImage preview = rig.controller->barModel().preview();
        QVERIFY(preview.width() > preview.height());
        rig.controller->finish(true);
        QTRY_COMPARE(rig.results.size(), 1);
        QVERIFY(rig.results[0].png);
        const QImage image = decoded(*rig.results[0].png);
        QCOMPARE(image.height(), 240);
        QCOMPARE(image.width(), 430 + 320);
    }

    void aStillRegionChangesNothing() {
        Rig rig;
        rig.start();
        rig.show(scene().frameAt(0, 0));
        const double points = rig.controller->barModel().capturedPoints();
        for (int i = 0; i < 5; ++i)
            rig.show(scene().frameAt(0, 0));
        QCOMPARE(rig.controller->barModel().capturedPoints(), points);
        QVERIFY(!rig.controller->barModel().reachedBottom());
        rig.controller->finish(false);
    }

    void fifteenUnchangedFramesAfterRowsReachTheBottom() {
        Rig rig;
        rig.start();
        rig.show(scene().frameAt(0, 0));
        rig.show(scene().frameAt(80, 0));
        // Unchanged frames come as repaints that differ off the content: a stitcher's
        // "no change". The screen stream counts only frames whose pixels changed.
        for (int i = 0; i < 14; ++i) {
            QImage same = scene().frameAt(80, 0);
            same.setPixel(319, 239, qRgb(i * 10, 0, 0));
            rig.show(same);
        }
        QVERIFY(!rig.controller->barModel().reachedBottom());
        QImage same = scene().frameAt(80, 0);
        same.setPixel(319, 239, qRgb(250, 1, 1));
        rig.show(same);
        QVERIFY(rig.controller->barModel().reachedBottom());
        rig.show(scene().frameAt(160, 0));
        QVERIFY(!rig.controller->barModel().reachedBottom());
        rig.controller->finish(false);
    }

    void frameQueuedBeforeFinishIsDelivered() {
        Rig rig;
        rig.start();
        rig.show(scene().frameAt(0, 0));
        rig.controller->ingestFrame(scene().frameAt(100, 0));
        rig.controller->finish(true);
        QTRY_COMPARE(rig.results.size(), 1);
        QVERIFY(rig.results[0].png);
        const QImage image = decoded(*rig.results[0].png);
        QCOMPARE(image.size(), QSize(320, 340));
        QCOMPARE(image, stitched({0, 100}));
    }

    // A session ends by itself, delivering, only once the capture is longer than 40000
    // points: exactly 40000 goes on.
    void finishesPastFortyThousandPoints() {
        const ScrollSynthetic::Scene tall = ScrollSynthetic::plainScene(320, 40400, 240, 29);
        Rig rig;
        rig.start();
        std::vector<int> tops;
        for (int top = 0; top < 39760; top += 120)
            tops.push_back(top);
        tops.push_back(39760);
        for (int top : tops)
            rig.controller->ingestFrame(tall.frameAt(top, 0));
        QVERIFY(QTest::qWaitFor([&] { return !rig.controller->hasFramesInFlight(); }, 120000));
        QCOMPARE(rig.controller->barModel().capturedPoints(), 40000.0);
        QVERIFY(rig.controller->isActive());
        QVERIFY(rig.results.isEmpty());

        rig.controller->ingestFrame(tall.frameAt(39761, 0));
        QTRY_COMPARE_WITH_TIMEOUT(rig.results.size(), 1, 20000);
        QVERIFY(!rig.controller->isActive());
        QVERIFY(!rig.results[0].canceled);
        QVERIFY(rig.results[0].png);
        const QImage image = decoded(*rig.results[0].png);
        QCOMPARE(image.size(), QSize(320, 40001));
    }

    void frameQueuedBeforeCancelIsDropped() {
        Rig rig;
        rig.start();
        rig.show(scene().frameAt(0, 0));
        std::optional<std::optional<ScrollStitcherResult>> landed;
        rig.controller->ingestFrame(scene().frameAt(100, 0),
                                    [&](std::optional<ScrollStitcherResult> result) { landed = result; });
        rig.controller->finish(false);
        QTRY_VERIFY(landed.has_value());
        QVERIFY(!landed->has_value());
        QCOMPARE(rig.controller->barModel().capturedPoints(), 240.0);
    }

    void unplacedFramesPauseUntilPlacedOnesClearIt() {
        Rig rig;
        rig.start();
        rig.show(scene().frameAt(0, 0));
        auto* border = static_cast<ScrollBorderWindow*>(rig.controller->borderWindow());
        // Frames of another page cannot be placed.
        const ScrollSynthetic::Scene other = ScrollSynthetic::plainScene(320, 900, 240, 99);
        auto land = [&](const QImage& frame) {
            rig.controller->ingestFrame(frame);
            QVERIFY(QTest::qWaitFor([&] { return !rig.controller->hasFramesInFlight(); }, 10000));
        };
        for (int i = 0; i < 5; ++i)
            land(other.frameAt(i * 40, 0));
        QVERIFY(!rig.controller->barModel().paused());
        land(other.frameAt(300, 0));
        QVERIFY(rig.controller->barModel().paused());
        QCOMPARE(border->strokeColor(), ScrollBorderWindow::pausedColor());
        // Placed frames lower the score by two: 6, 4, 2, 0.
        land(scene().frameAt(0, 0));
        land(scene().frameAt(0, 0));
        QVERIFY(rig.controller->barModel().paused());
        land(scene().frameAt(0, 0));
        QVERIFY(!rig.controller->barModel().paused());
        QVERIFY(border->strokeColor() != ScrollBorderWindow::pausedColor());
        rig.controller->finish(false);
    }

    void nothingCapturedDeliversNoImage() {
        Rig rig;
        rig.start();
        rig.controller->finish(true);
        QTRY_COMPARE(rig.results.size(), 1);
        QVERIFY(!rig.results[0].png);
        QVERIFY(!rig.results[0].canceled);
    }

    void automaticScrollingRunsToTheEnd() {
        Rig rig(true);
        rig.preferences.setObject(QStringLiteral("scrollCaptureAutoScroll"), true);
        rig.screens.setPointer(rig.region.center());
        rig.scrollWithTheWheel();
        rig.start();
        QVERIFY(rig.controller->barModel().autoMode());
        QVERIFY(rig.controller->barModel().autoAvailable());
        rig.streams.last()->push({scene().frameAt(0, 0), 0.05, true});
        QTRY_COMPARE_WITH_TIMEOUT(rig.results.size(), 1, 30000);
        QVERIFY(!rig.results[0].canceled);
        QVERIFY(rig.results[0].png);
        QCOMPARE(decoded(*rig.results[0].png).size(), QSize(320, 900));
        QVERIFY(rig.controller->barModel().reachedBottom());
        const QList<RecordingScrollWheelEvents::Post> posts = rig.wheel.posts();
        // Calibration first: 3 lines through the input system at the region's centre
        // (global display coordinates), then steps of 0.45 of 240 rows at 20 rows a line.
        QCOMPARE(posts.first(), (RecordingScrollWheelEvents::Post{3, QPointF(260, 480), std::nullopt}));
        QCOMPARE(posts.at(1).lines, 5);
        QVERIFY(rig.wheel.warps().isEmpty());
    }

    // The automatic loop stopped by a finish winds down on its own thread; the controller's
    // end waits for it, as the loop reads the services the controller was made with.
    void controllerEndWaitsForAStoppedLoop() {
        // Real time, slowed, so that the loop is mostly inside the clock when it is stopped.
        struct SlowClock final : Clock {
            SystemClock real;
            mutable std::atomic<int> calls{0};
            mutable std::atomic<int> inside{0};
            QDateTime now() const override { return real.now(); }
            double uptime() const override {
                ++calls;
                ++inside;
                QThread::msleep(20);
                const double now = real.uptime();
                --inside;
                return now;
            }
            void sleep(double seconds) override { real.sleep(seconds); }
            Cancellable schedule(double afterSeconds, std::function<void()> work) override {
                return real.schedule(afterSeconds, std::move(work));
            }
        } slow;
        auto rig = std::make_unique<Rig>(true, &slow);
        rig->preferences.setObject(QStringLiteral("scrollCaptureAutoScroll"), true);
        rig->screens.setPointer(rig->region.center());
        rig->start();
        QVERIFY(rig->controller->barModel().autoMode());
        rig->streams.last()->push({scene().frameAt(0, 0), 0.05, true});
        QTRY_VERIFY_WITH_TIMEOUT(slow.calls > 3, 10000);
        rig->controller->finish(false);
        rig->controller.reset();
        const int calls = slow.calls;
        QCOMPARE(int(slow.inside), 0);
        QThread::msleep(200);
        QCOMPARE(int(slow.calls), calls);
    }

    // The region holds x 100..419 and, y downwards on the 800-high display, rows 360..599.
    void pointerOutsideWaitsForIt_data() {
        QTest::addColumn<QPointF>("pointer");
        QTest::newRow("far away") << QPointF(900, 50);
        QTest::newRow("where a drag over it ended") << QPointF(420, 200);
        QTest::newRow("past its last column") << QPointF(420, 320);
        QTest::newRow("below its last row") << QPointF(260, 200);
        QTest::newRow("above its first row") << QPointF(260, 441);
        QTest::newRow("left of its first column") << QPointF(99, 320);
    }
    void pointerOutsideWaitsForIt() {
        QFETCH(QPointF, pointer);
        Rig rig(true);
        rig.preferences.setObject(QStringLiteral("scrollCaptureAutoScroll"), true);
        rig.screens.setPointer(pointer);
        rig.scrollWithTheWheel();
        rig.start();
        rig.streams.last()->push({scene().frameAt(0, 0), 0.05, true});
        // No process to send to: nothing is posted until the pointer is over the region.
        QTRY_VERIFY_WITH_TIMEOUT(rig.controller->barModel().awaitingPointer(), 10000);
        auto* border = static_cast<ScrollBorderWindow*>(rig.controller->borderWindow());
        QCOMPARE(border->strokeColor(), ScrollBorderWindow::pausedColor());
        QVERIFY(rig.wheel.posts().isEmpty());
        // Its first pixel, top left.
        rig.screens.setPointer(QPointF(100, 440));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.wheel.posts().isEmpty(), 10000);
        QTRY_VERIFY(!rig.controller->barModel().awaitingPointer());
        QVERIFY(border->strokeColor() != ScrollBorderWindow::pausedColor());
        rig.keyboard.send(keyDown(53));
        QCOMPARE(rig.results.size(), 1);
        QVERIFY(rig.results[0].canceled);
    }

    void aViewThatDoesNotScrollTurnsManual() {
        Rig rig(true);
        rig.preferences.setObject(QStringLiteral("scrollCaptureAutoScroll"), true);
        rig.screens.setPointer(rig.region.center());
        rig.start();
        rig.streams.last()->push({scene().frameAt(0, 0), 0.05, true});
        QTRY_VERIFY_WITH_TIMEOUT(!rig.controller->barModel().autoMode(), 20000);
        QList<int> lines;
        for (const auto& post : rig.wheel.posts())
            lines.append(post.lines);
        // 3 lines, then 12 in chunks of 5.
        QCOMPARE(lines, (QList<int>{3, 5, 5, 2}));
        QVERIFY(rig.controller->isActive());
        rig.controller->finish(false);
    }

    void postingNotPermittedMeansManual() {
        Rig rig;
        rig.preferences.setObject(QStringLiteral("scrollCaptureAutoScroll"), true);
        rig.wheel.reason = QStringLiteral("no XTEST");
        rig.windows.setWindowList({[] {
            WindowListEntry entry;
            entry.number = 5;
            entry.ownerPID = 77;
            entry.layer = 0;
            entry.bounds = QRectF(0, 0, 1000, 800);
            return entry;
        }()});
        rig.start();
        QVERIFY(!rig.controller->barModel().autoMode());
        QVERIFY(!rig.controller->barModel().autoAvailable());
        QCOMPARE(rig.controller->targetPID(), std::optional<qint64>(77));
        // The window holds the whole region: frames come from its own picture.
        QCOMPARE(rig.streams.last()->configuration().source.windowID, std::optional<quint32>(5));
        rig.controller->switchToAuto();
        QVERIFY(!rig.controller->barModel().autoMode());
        QVERIFY(rig.wheel.posts().isEmpty());
        rig.controller->finish(false);
    }
};

QTEST_MAIN(TestScrollCaptureController)
#include "tst_scroll_capture_controller.moc"
