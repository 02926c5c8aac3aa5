// The windows of a running recording over fakes and a manual clock: what the bar shows, the
// overlays the engine admits, presentation mode, pause, teardown, following a window and
// moving a region with the grip.
#include "recording/engine/RecordingSupport.h"
#include "recording/onscreen/RecordingCameraController.h"
#include "recording/onscreen/RecordingChromeWindow.h"
#include "recording/onscreen/RecordingEffectsController.h"
#include "recording/onscreen/RecordingHUDModel.h"
#include "recording/onscreen/RecordingHUDPanel.h"
#include "recording/onscreen/RecordingProgressNotice.h"
#include "recording/session/RecordingArmedPreviews.h"
#include "recording/session/RecordingSessionWindows.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"
#include "shared/ui/BarButton.h"
#include "shared/ui/BarSplitButton.h"
#include "shared/ui/FocusableOverlayPanel.h"
#include "support/FakePlatform.h"
#include "support/TestFonts.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

namespace {

constexpr quint32 displayID = 7;
constexpr quint32 windowID = 42;
// Global space is y up: the 1440x900 display's top edge is at y 900.
const QRectF display(0, 0, 1440, 900);

struct FakeEngine final : RecordingSessionEngine {
    QList<QRectF> sourceRects;
    QList<QList<quint32>> admitted;
    int refreshes = 0;
    // Answers are held until `answer` when set.
    bool holdAnswers = false;
    std::optional<QString> refusal;
    QList<std::function<void(std::optional<QString>)>> pending;

    void start(const RecordingTarget&) override {}
    CaptureEngine::Result stop() override { return {}; }
    void cancel() override {}
    void pause() override {}
    void resume() override {}
    void setCallbacks(std::function<void(const QString&)>, std::function<void(float)>) override {}
    void updateSourceRect(const QRectF& rect) override { sourceRects << rect; }
    void includeOwnWindows(const QList<quint32>& ids,
                           std::function<void(std::optional<QString>)> done) override {
        admitted << ids;
        if (holdAnswers)
            pending << done;
        else
            done(refusal);
    }
    void refreshOwnWindows() override { ++refreshes; }
    std::optional<AudioCaptureFailure> missingMicrophone() const override { return std::nullopt; }
    void answer() {
        for (auto& done : std::exchange(pending, {}))
            done(refusal);
    }
};

RecordingTarget regionTarget(const QRectF& rect) {
    return RecordingTarget::Display{displayID, 1, RecordingGeometry::sourceRect(rect, display), rect};
}

RecordingTarget windowTarget(const QRectF& rect) {
    return RecordingTarget::Window{windowID, 1, displayID, RecordingGeometry::sourceRect(rect, display),
                                   rect};
}

// A window list entry: y down, as the window server reports it.
WindowListEntry listed(quint32 id, const QRectF& globalRect) {
    WindowListEntry entry;
    entry.number = id;
    entry.bounds = QRectF(globalRect.x(), display.height() - globalRect.bottom(), globalRect.width(),
                          globalRect.height());
    return entry;
}

// One session's windows over a fake platform, with the session's side played here.
struct Rig {
    FakePlatform platform;
    std::shared_ptr<PlatformServices> services;
    CaptureChromeRegistry chrome;
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    AppSettings settings;
    bool presenting = false;
    QList<quint32> presentationWindows;
    QStringList log;
    QStringList sessionCalls;
    std::optional<RecordingTarget> target;
    std::unique_ptr<RecordingArmedPreviews> armedPreviews;
    std::unique_ptr<RecordingSessionWindows> windows;

    explicit Rig(bool direct = true) {
        platform.captureDisplays->addScreen({displayID, display, 1, QStringLiteral("main")});
        services = platform.build();
        settings.recordingCaptureMic = true;
        settings.annotationDrawModifier = DoubleTapModifier::option;
        armedPreviews =
            std::make_unique<RecordingArmedPreviews>(RecordingArmedPreviews::Services::over(*services));
        auto s = RecordingSessionWindows::Services::over(
            *services, chrome, *armedPreviews, nullptr, direct, [this] { return presenting; },
            [this] { return presentationWindows; });
        s.loadSettings = [this] { return settings; };
        s.log = [this](const QString& line) { log << line; };
        windows = std::make_unique<RecordingSessionWindows>(std::move(s));
    }
    ~Rig() {
        windows.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void present(const RecordingTarget& recorded, RecordingFormat format = RecordingFormat::mp4) {
        target = recorded;
        RecordingSessionUI::Controls controls;
        controls.format = format;
        controls.engine = engine;
        controls.stop = [this] {
            sessionCalls << "stop";
            // The session tears its windows down as it stops.
            target.reset();
            windows->tearDown();
        };
        controls.cancel = [this] { sessionCalls << "cancel"; };
        controls.togglePause = [this] { sessionCalls << "pause"; };
        controls.target = [this] { return target; };
        controls.retarget = [this](const RecordingTarget& moved) { target = moved; };
        windows->showCameraBubble(recorded.screenRect());
        windows->presentRecording(recorded.screenRect(), controls);
    }
    void poll(int times = 1) { platform.scheduler->advance(RecordingSessionWindows::followSeconds * times); }
    QList<quint32> overlayIDs() const {
        return {*windows->annotation()->overlayWindowID(), *windows->effects()->overlayWindowID()};
    }
};

} // namespace

class TestRecordingSessionWindows : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { BuildTarget::overrideCurrentForTesting(std::nullopt); }
    void presentShowsTheBar_data();
    void presentShowsTheBar();
    void barActionsReachTheSession();
    void countdownBorderIsKept();
    void whitelist_data();
    void whitelist();
    void presentationSuspendsDrawing();
    void pauseAndTearDown();
    void cameraBubbleJoinsTheWhitelist();
    void armedBubbleIsTakenOver();
    void effectRowsFollowTheOfferedEffects();
    void followingAWindow_data();
    void followingAWindow();
    void closedWindowDeliversAfterTwoPolls();
    void gripMovesTheRegion();
    void galleryOfTheRecordingState();
};

void TestRecordingSessionWindows::presentShowsTheBar_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<RecordingFormat>("format");
    QTest::addColumn<bool>("direct");
    QTest::addColumn<bool>("grip");
    QTest::addColumn<bool>("meter");
    QTest::addColumn<QString>("hold");
    QTest::newRow("region mp4 with mic") << "region" << RecordingFormat::mp4 << true << true << true << "Alt";
    QTest::newRow("window: no grip") << "window" << RecordingFormat::mp4 << true << false << true << "Alt";
    QTest::newRow("whole display: no grip")
        << "display" << RecordingFormat::mp4 << true << false << true << "Alt";
    QTest::newRow("gif never meters") << "region" << RecordingFormat::gif << true << true << false << "Alt";
    QTest::newRow("store build: no hold key")
        << "region" << RecordingFormat::mp4 << false << true << true << "";
}

void TestRecordingSessionWindows::presentShowsTheBar() {
    QFETCH(QString, kind);
    QFETCH(RecordingFormat, format);
    QFETCH(bool, direct);
    QFETCH(bool, grip);
    QFETCH(bool, meter);
    QFETCH(QString, hold);
    Rig rig(direct);
    const QRectF rect(200, 300, 640, 360);
    rig.platform.windowServer->setWindowList({listed(windowID, rect)});
    if (kind == "display")
        rig.present(RecordingTarget::Display{displayID, 1, std::nullopt, display}, format);
    else
        rig.present(kind == "window" ? windowTarget(rect) : regionTarget(rect), format);

    RecordingSessionWindows& w = *rig.windows;
    QVERIFY(w.border() && w.border()->isVisible());
    QVERIFY(w.hudPanel() && w.hudPanel()->frame());
    QCOMPARE(w.hudPanel()->grip() != nullptr, grip);
    RecordingHUDModel& model = *w.barModel();
    QCOMPARE(model.format(), format);
    QCOMPARE(model.showsAudioMeter(), meter);
    QCOMPARE(model.stopShortcutHint().value_or("none"), QStringLiteral("Shift+Super+2"));
    QCOMPARE(model.annotateHoldSymbol().value_or(QString()), hold);
    QCOMPARE(w.annotation()->drawModifier.has_value(), direct);
    // Fresh values: nothing running, drawing available.
    QCOMPARE(model.elapsed(), 0.0);
    QVERIFY(!model.isPaused() && !model.isAnnotating() && model.isAnnotateAvailable());
    QVERIFY(!model.isEffectsOn() && !model.isCameraOn());
    // The drawing and effects overlays are admitted; the bar and border are left out anew.
    QCOMPARE(rig.engine->admitted, QList<QList<quint32>>{rig.overlayIDs()});
    QVERIFY(rig.engine->refreshes >= 1);
    QCOMPARE(w.isFollowing(), kind == "window");
    QCOMPARE(w.observesPresentation(), true);
}

void TestRecordingSessionWindows::barActionsReachTheSession() {
    Rig rig;
    rig.present(regionTarget(QRectF(200, 300, 640, 360)));
    RecordingHUDBar* bar = rig.windows->hudPanel()->bar();
    QVERIFY(bar);
    bar->pauseButton()->options().action();
    bar->cancelButton()->options().action();
    bar->stopButton()->options().action();
    QCOMPARE(rig.sessionCalls, (QStringList{"pause", "cancel", "stop"}));
}

void TestRecordingSessionWindows::countdownBorderIsKept() {
    // While counting down: the border and the bubble, no bar yet; an abort removes both.
    Rig aborted;
    const QRectF rect(200, 300, 640, 360);
    aborted.windows->showCameraBubble(rect);
    aborted.windows->showBorder(rect);
    QVERIFY(aborted.windows->border() && aborted.windows->camera() && !aborted.windows->hudPanel());
    aborted.windows->hideBorder();
    aborted.windows->hideCameraBubble();
    QVERIFY(!aborted.windows->border() && !aborted.windows->camera());

    // The engine runs: the border of the countdown stays, one of it.
    Rig rig;
    rig.windows->showBorder(rect);
    RecordingChromeWindow* border = rig.windows->border();
    rig.present(regionTarget(rect));
    QCOMPARE(rig.windows->border(), border);
    QCOMPARE(border->frame(), rect.adjusted(-12, -12, 12, 12));
}

void TestRecordingSessionWindows::whitelist_data() {
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("presenting");
    QTest::newRow("admitted") << false << false;
    QTest::newRow("admitted with presentation windows") << false << true;
    QTest::newRow("refused at start") << true << false;
}

void TestRecordingSessionWindows::whitelist() {
    QFETCH(bool, refused);
    QFETCH(bool, presenting);
    Rig rig;
    rig.presenting = presenting;
    if (presenting)
        rig.presentationWindows = {901, 902};
    if (refused)
        rig.engine->refusal = QStringLiteral("no filter");
    rig.present(regionTarget(QRectF(200, 300, 640, 360)));

    QCOMPARE(rig.engine->admitted.size(), 1);
    if (!refused) {
        QList<quint32> expected = rig.overlayIDs();
        if (presenting)
            expected << 901 << 902;
        QCOMPARE(rig.engine->admitted.first(), expected);
        QVERIFY(rig.log.isEmpty());
        return;
    }
    // The recording goes on with border and bar, without drawing, effects and camera.
    QCOMPARE(rig.log, QStringList{"[Tovra] overlay whitelist failed: no filter"});
    QVERIFY(!rig.windows->annotation() && !rig.windows->effects() && !rig.windows->camera());
    QVERIFY(rig.windows->border() && rig.windows->hudPanel());
    QVERIFY(!rig.windows->barModel()->isCameraOn());
    // With no overlay windows left and no presentation, nothing is handed on.
    rig.windows->presentationDidChange();
    rig.engine->refusal.reset();
    rig.presentationWindows.clear();
    QCOMPARE(rig.engine->admitted.size(), 1);
    // The bar's drawing button finds no drawing and does nothing.
    rig.windows->hudPanel()->bar()->drawButton()->options().action();
    QVERIFY(!rig.windows->barModel()->isAnnotating());
}

void TestRecordingSessionWindows::presentationSuspendsDrawing() {
    Rig rig;
    rig.presenting = true;
    rig.presentationWindows = {901};
    rig.present(regionTarget(QRectF(200, 300, 640, 360)));
    RecordingHUDModel& model = *rig.windows->barModel();
    QVERIFY(rig.windows->annotation()->isSuspended());
    QVERIFY(!model.isAnnotateAvailable());
    // The drawing button does nothing while suspended.
    rig.windows->hudPanel()->bar()->drawButton()->options().action();
    QCOMPARE(rig.windows->annotation()->mode(), LiveDrawing::off);

    // Leaving presentation mode: drawing comes back and the list is handed on again.
    rig.presenting = false;
    rig.presentationWindows.clear();
    rig.windows->presentationDidChange();
    QVERIFY(!rig.windows->annotation()->isSuspended());
    QVERIFY(model.isAnnotateAvailable());
    QCOMPARE(rig.engine->admitted.size(), 2);
    QCOMPARE(rig.engine->admitted.last(), rig.overlayIDs());
    rig.windows->hudPanel()->bar()->drawButton()->options().action();
    QCOMPARE(rig.windows->annotation()->mode(), LiveDrawing::latched);
    QVERIFY(model.isAnnotating());

    // Entering it while drawing turns drawing off.
    rig.presenting = true;
    rig.windows->presentationDidChange();
    QCOMPARE(rig.windows->annotation()->mode(), LiveDrawing::off);
    QVERIFY(!model.isAnnotating() && !model.isAnnotateAvailable());
}

void TestRecordingSessionWindows::pauseAndTearDown() {
    Rig rig;
    rig.engine->holdAnswers = true;
    rig.engine->refusal = QStringLiteral("late");
    rig.present(regionTarget(QRectF(200, 300, 640, 360)));
    RecordingSessionWindows& w = *rig.windows;
    w.setElapsed(12.5);
    w.setAudioLevel(0.4f);
    QCOMPARE(w.barModel()->elapsed(), 12.5);
    QCOMPARE(w.barModel()->audioLevel(), double(0.4f));

    w.setPaused(true);
    QVERIFY(w.barModel()->isPaused() && w.border()->isPaused() && w.effects()->isPaused());
    QCOMPARE(w.barModel()->audioLevel(), 0.0);
    // Drawing is not paused.
    w.hudPanel()->bar()->drawButton()->options().action();
    QCOMPARE(w.annotation()->mode(), LiveDrawing::latched);
    w.setPaused(false);
    QVERIFY(!w.barModel()->isPaused() && !w.border()->isPaused() && !w.effects()->isPaused());

    QPointer<QWidget> bar = w.hudPanel()->window();
    QPointer<QWidget> border = w.border();
    w.tearDown();
    QVERIFY(!w.hudPanel() && !w.barModel() && !w.annotation() && !w.effects() && !w.camera() && !w.border());
    QVERIFY(!w.observesPresentation() && !w.isFollowing());
    QVERIFY(!bar || !bar->isVisible());
    QVERIFY(!border || !border->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!bar && !border);
    // The engine's answer for the ended session is dropped.
    rig.engine->answer();
    QVERIFY(rig.log.isEmpty());
    // Bar calls after the end reach nothing.
    w.setPaused(true);
    w.setElapsed(3);
    w.presentationDidChange();
    QCOMPARE(rig.engine->admitted.size(), 1);
}

// The bubble shown over the armed region is the recording's: taken over still shown, at the
// recording's level; a pick that cannot be used ends a bubble being handed off.
void TestRecordingSessionWindows::armedBubbleIsTakenOver() {
    Rig rig;
    rig.settings.recordingCameraEnabled = true;
    rig.platform.captureDevices->setCameras({{"usb-A", "Webcam A"}});
    const QRectF rect(200, 200, 800, 600);
    RecordingCameraOptions enabled;
    enabled.enabled = true;
    rig.armedPreviews->showCameraPreview(rect, enabled);
    QVERIFY(QTest::qWaitFor([&] { return rig.armedPreviews->hasCameraPreview(); }, 5000));
    RecordingCameraController* preview = rig.armedPreviews->cameraPreview();
    rig.armedPreviews->handOffCameraPreview();
    rig.windows->showCameraBubble(rect);
    QCOMPARE(rig.windows->camera(), preview);
    QVERIFY(!rig.armedPreviews->cameraPreview());
    QVERIFY(preview->isShowing());
    QCOMPARE(preview->stage(), RecordingCameraStage::recording);

    rig.armedPreviews->showCameraPreview(rect, enabled);
    QVERIFY(rig.armedPreviews->cameraPreview());
    rig.armedPreviews->handOffCameraPreview();
    rig.windows->endArmedPreview();
    QVERIFY(!rig.armedPreviews->cameraPreview());
}

void TestRecordingSessionWindows::cameraBubbleJoinsTheWhitelist() {
    Rig rig;
    rig.settings.recordingCameraEnabled = true;
    rig.platform.captureDevices->setCameras({{"usb-A", "Webcam A"}});
    const QRectF rect(200, 200, 800, 600);
    rig.windows->showCameraBubble(rect);
    // Shown while armed, once the camera answered.
    QVERIFY(
        QTest::qWaitFor([&] { return rig.windows->camera() && rig.windows->camera()->isShowing(); }, 5000));
    RecordingCameraController* camera = rig.windows->camera();
    rig.present(regionTarget(rect));
    // The armed bubble is kept, not made again.
    QCOMPARE(rig.windows->camera(), camera);
    QVERIFY(rig.windows->barModel()->isCameraOn());
    const quint32 bubble = *camera->overlayWindowID();
    QCOMPARE(rig.engine->admitted.last(), rig.overlayIDs() << bubble);
    // The camera follows the region with the rest.
    const QRectF before = *camera->bubbleFrame();
    rig.windows->beginRegionMove();
    rig.windows->moveRegion(QSizeF(-100, 0));
    QCOMPARE(*camera->bubbleFrame(), before.translated(-100, 0));

    // Switched off from the bar, and on again: the list goes out anew each time the bubble's
    // window changes; refused after a camera change, the bubble goes off.
    rig.windows->hudPanel()->bar()->cameraButton()->options().action();
    QVERIFY(!camera->isShowing());
    QVERIFY(!rig.windows->barModel()->isCameraOn());
    rig.engine->refusal = QStringLiteral("busy");
    const auto calls = rig.engine->admitted.size();
    rig.windows->hudPanel()->bar()->cameraButton()->options().action();
    QVERIFY(rig.engine->admitted.size() > calls);
    QVERIFY(rig.log.contains("[Tovra] overlay whitelist failed: busy"));
    QVERIFY(!camera->isShowing());
    QVERIFY(!rig.windows->barModel()->isCameraOn());
    // Drawing and effects stay.
    QVERIFY(rig.windows->annotation() && rig.windows->effects());
}

void TestRecordingSessionWindows::effectRowsFollowTheOfferedEffects() {
    for (const BuildChannel channel : {BuildChannel::direct, BuildChannel::appStore}) {
        BuildTarget build;
        build.channel = channel;
        BuildTarget::overrideCurrentForTesting(build);
        Rig rig(channel == BuildChannel::direct);
        rig.present(regionTarget(QRectF(200, 300, 640, 360)));
        const QList<LiveContextMenuEffectRow> rows = rig.windows->annotation()->effectRowsProvider();
        QList<int> ids;
        QStringList keys;
        for (const auto& row : rows) {
            ids << row.id;
            keys << row.keyEquivalent->key;
            QVERIFY(!row.isOn);
            QVERIFY(!row.title.isEmpty());
        }
        if (channel == BuildChannel::direct) {
            QCOMPARE(ids, (QList<int>{0, 1, 2, 3}));
            QCOMPARE(keys, (QStringList{"1", "2", "3", "4"}));
        } else {
            // Without key display: ids keep their effect, keys their position.
            QCOMPARE(ids, (QList<int>{0, 1, 3}));
            QCOMPARE(keys, (QStringList{"1", "2", "3"}));
        }
        // The third row toggles what it names; an unknown id does nothing.
        rig.windows->annotation()->onToggleEffect(rows[2].id);
        rig.windows->annotation()->onToggleEffect(17);
        const auto options = rig.windows->effects()->options();
        QCOMPARE(options.keyDisplay, channel == BuildChannel::direct);
        QCOMPARE(options.dimSpotlight, channel != BuildChannel::direct);
        QVERIFY(!options.spotlight && !options.ripple);
        QVERIFY(rig.windows->barModel()->isEffectsOn());
        QVERIFY(rig.windows->annotation()->effectRowsProvider()[2].isOn);
    }
}

void TestRecordingSessionWindows::followingAWindow_data() {
    QTest::addColumn<QRectF>("movedTo");
    QTest::addColumn<QRectF>("recorded");
    const QRectF start(200, 300, 640, 360);
    QTest::newRow("moved 100 right") << start.translated(100, 0) << start.translated(100, 0);
    QTest::newRow("moved 50 up") << start.translated(0, 50) << start.translated(0, 50);
    QTest::newRow("resized in place: unchanged") << QRectF(200, 300, 900, 500) << start;
    QTest::newRow("onto another display: stops at the edge")
        << start.translated(2000, 0) << QRectF(1440 - 640, 300, 640, 360);
}

void TestRecordingSessionWindows::followingAWindow() {
    QFETCH(QRectF, movedTo);
    QFETCH(QRectF, recorded);
    Rig rig;
    const QRectF start(200, 300, 640, 360);
    rig.platform.windowServer->setWindowList({listed(windowID, start)});
    rig.present(windowTarget(start));
    QVERIFY(rig.windows->isFollowing());
    const QRectF borderBefore = rig.windows->border()->frame();
    const QRectF barBefore = *rig.windows->hudPanel()->frame();

    rig.platform.windowServer->setWindowList({listed(windowID, movedTo)});
    rig.poll();
    QCOMPARE(rig.target->screenRect(), recorded);
    QVERIFY(rig.target->asWindow());
    const QPointF moved = recorded.topLeft() - start.topLeft();
    QCOMPARE(rig.windows->border()->frame(), borderBefore.translated(moved));
    QCOMPARE(rig.windows->border()->frame(), recorded.adjusted(-12, -12, 12, 12));
    if (recorded == start) {
        // A repoint to the rectangle already recorded changes nothing.
        QVERIFY(rig.engine->sourceRects.isEmpty());
        QCOMPARE(*rig.windows->hudPanel()->frame(), barBefore);
        return;
    }
    // The engine crops the new place: the display's own space, y down.
    const QRectF crop(recorded.x(), display.height() - recorded.bottom(), recorded.width(),
                      recorded.height());
    QCOMPARE(rig.engine->sourceRects, QList<QRectF>{crop});
    QCOMPARE(rig.target->asWindow()->sourceRect, crop);
    QCOMPARE(rig.windows->hudPanel()->frame()->x(), barBefore.x() + moved.x());
    // The drawing and effects overlays move with it (Qt's y runs down from the top edge).
    const QRect overlay(int(recorded.x()), int(display.height() - recorded.bottom()), int(recorded.width()),
                        int(recorded.height()));
    QCOMPARE(rig.windows->effects()->overlay()->geometry(), overlay);
    QCOMPARE(rig.windows->annotation()->overlay()->geometry(), overlay);
    // Still there next time: nothing more.
    rig.poll();
    QCOMPARE(rig.engine->sourceRects.size(), 1);
}

void TestRecordingSessionWindows::closedWindowDeliversAfterTwoPolls() {
    Rig rig;
    const QRectF start(200, 300, 640, 360);
    rig.platform.windowServer->setWindowList({listed(windowID, start)});
    rig.present(windowTarget(start));
    // One miss, then found again: the count starts afresh.
    rig.platform.windowServer->setWindowList({});
    rig.poll();
    rig.platform.windowServer->setWindowList({listed(windowID, start)});
    rig.poll();
    rig.platform.windowServer->setWindowList({});
    rig.poll();
    QVERIFY(rig.sessionCalls.isEmpty());
    rig.poll();
    QCOMPARE(rig.sessionCalls, QStringList{"stop"});
    QCOMPARE(rig.log, QStringList{"[Tovra] recorded window closed; finishing with what was captured"});
    QVERIFY(!rig.windows->isFollowing());
    rig.poll(4);
    QCOMPARE(rig.sessionCalls, QStringList{"stop"});

    // A window the window server does not know at the start is recorded without following.
    Rig unknown;
    unknown.present(windowTarget(start));
    QVERIFY(!unknown.windows->isFollowing());
    unknown.poll(4);
    QVERIFY(unknown.sessionCalls.isEmpty());
}

void TestRecordingSessionWindows::gripMovesTheRegion() {
    Rig rig;
    const QRectF start(200, 300, 640, 360);
    rig.present(regionTarget(start));
    RecordingHUDPanel::MoveGripView* grip = rig.windows->hudPanel()->grip();
    QVERIFY(grip);
    grip->onDragBegan();
    grip->onDrag(QSizeF(100, -50));
    // Each offset counts from the drag's start.
    grip->onDrag(QSizeF(150, -50));
    QCOMPARE(rig.target->screenRect(), start.translated(150, -50));
    QCOMPARE(rig.engine->sourceRects.last(), QRectF(350, 900 - 610, 640, 360));
    QCOMPARE(rig.target->asDisplay()->sourceRect, QRectF(350, 290, 640, 360));
    QCOMPARE(rig.windows->border()->frame(), start.translated(150, -50).adjusted(-12, -12, 12, 12));
    // Past the display's edge: flush with it.
    grip->onDrag(QSizeF(5000, -5000));
    QCOMPARE(rig.target->screenRect(), QRectF(1440 - 640, 0, 640, 360));
    // The same place again changes nothing.
    const auto moves = rig.engine->sourceRects.size();
    grip->onDrag(QSizeF(6000, -6000));
    QCOMPARE(rig.engine->sourceRects.size(), moves);
    // A new drag starts where the region is now.
    grip->onDragBegan();
    grip->onDrag(QSizeF(-100, 100));
    QCOMPARE(rig.target->screenRect(), QRectF(1440 - 740, 100, 640, 360));

    // A window cannot be moved by offset.
    Rig window;
    window.present(windowTarget(start));
    window.windows->beginRegionMove();
    window.windows->moveRegion(QSizeF(100, 0));
    QVERIFY(window.engine->sourceRects.isEmpty());
    QCOMPARE(window.target->screenRect(), start);
}

// The border, the bar and an export notice as a compositing manager would show them over a
// desktop stand-in, saved under recording-session-gallery/ beside this test.
void TestRecordingSessionWindows::galleryOfTheRecordingState() {
    QDir folder(QCoreApplication::applicationDirPath());
    QVERIFY(folder.mkpath(QStringLiteral("recording-session-gallery")));
    QVERIFY(folder.cd(QStringLiteral("recording-session-gallery")));
    Rig rig;
    const QRectF rect(300, 320, 720, 405);
    rig.present(regionTarget(rect));
    rig.windows->setElapsed(83);
    rig.windows->setAudioLevel(0.45f);
    RecordingProgressNotice notice(L(QStringLiteral("record.toast.gifExporting")), *rig.platform.screens,
                                   rig.chrome);
    notice.show();
    notice.update(0.4);
    rig.platform.scheduler->advance(0.3);

    auto picture = [&] {
        QImage image(1440, 900, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 1440, 900);
        gradient.setColorAt(0, QColor(0x3A, 0x5A, 0x80));
        gradient.setColorAt(1, QColor(0xC8, 0xB8, 0x9A));
        painter.fillRect(image.rect(), gradient);
        painter.setPen(QColor(0xF0, 0xF0, 0xF0));
        painter.setFont(TestFonts::named(TestFonts::sans()));
        for (int y = 40; y < 900; y += 26)
            painter.drawText(QPointF(24, y),
                             QStringLiteral("brenza  recording  0123456789  the quick brown fox"));
        for (QWidget* window : {static_cast<QWidget*>(rig.windows->border()),
                                rig.windows->hudPanel()->window(), notice.panel()}) {
            window->ensurePolished();
            painter.drawPixmap(window->geometry().topLeft(), window->grab());
        }
        return image;
    };
    // Qt's y runs down from the display's top edge.
    const QPoint corner(int(rect.x() - 12 + 6), int(900 - rect.bottom() - 12 + 6));
    const QImage recording = picture();
    QVERIFY(qRed(recording.pixel(corner)) > 200 && qGreen(recording.pixel(corner)) < 120);
    QVERIFY(recording.save(folder.filePath(QStringLiteral("recording.png"))));
    rig.windows->setPaused(true);
    rig.platform.scheduler->advance(0.3);
    const QImage paused = picture();
    QVERIFY(qRed(paused.pixel(corner)) > 200 && qGreen(paused.pixel(corner)) > 100);
    QVERIFY(paused.save(folder.filePath(QStringLiteral("paused.png"))));
    notice.close();
}

QTEST_MAIN(TestRecordingSessionWindows)
#include "tst_recording_session_windows.moc"
