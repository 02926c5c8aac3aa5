#include "scroll/ScrollCaptureController.h"

#include "platform/PlatformServices.h"
#include "platform/PreferencesStore.h"
#include "platform/ProcessFacts.h"
#include "platform/Scheduler.h"
#include "platform/Screens.h"
#include "platform/ScrollWheelEvents.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowServer.h"
#include "screen/CaptureChromeRegistry.h"
#include "scroll/ScrollCaptureControllerState.h"
#include "scroll/ScrollTargetResolver.h"
#include "scroll/ScrollWheelInjector.h"
#include "shared/build/BuildTarget.h"
#include "shared/hotkeys/GlobalKeyboardMonitor.h"
#include "shared/hotkeys/LocalKeyboardMonitor.h"

#include <QtConcurrent>

using namespace VirtualKeys;

namespace {

bool storedBool(PreferencesStore& preferences, const QString& key) {
    // Only a stored Boolean counts; anything else reads as false.
    const std::optional<QVariant> value = preferences.objectForKey(key);
    return value && value->typeId() == QMetaType::Bool && value->toBool();
}

// The front-most normal window of another program whose bounds hold the whole region.
std::optional<quint32> windowHolding(ScrollCaptureController::Services& services, const QRectF& screenRect) {
    // The lower-left corner (y upwards) becomes the lower edge in display coordinates.
    const QPointF lowerLeft = ScrollWheelInjector::globalTopLeft(services.screens, screenRect.topLeft());
    const QRectF region(lowerLeft.x(), lowerLeft.y() - screenRect.height(), screenRect.width(),
                        screenRect.height());
    for (const WindowListEntry& entry : services.windows.windowList()) {
        if (!entry.bounds || !entry.number || entry.layer != WindowLevels::normal || !entry.ownerPID ||
            *entry.ownerPID == services.ownPID)
            continue;
        if (entry.bounds->contains(region))
            return quint32(*entry.number);
        // The front-most window at the region's centre decides; one that only partly holds
        // the region means the root is read.
        if (entry.bounds->contains(region.center()))
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

ScrollCaptureController::Services ScrollCaptureController::Services::over(PlatformServices& services,
                                                                          CaptureChromeRegistry& chrome,
                                                                          AnnotationTooltip* tooltip) {
    return {*services.backend<ScreenStreams>(),
            services.captureDisplays(),
            *services.backend<Clock>(),
            services.systemLog(),
            services.screens(),
            services.scheduler(),
            services.preferencesStore(),
            *services.backend<ScrollWheelEvents>(),
            services.windowServer(),
            services.globalKeyboardEvents(),
            services.accessibilityTree(),
            services.privacyAccess(),
            chrome,
            BuildTarget::current().channel == BuildChannel::direct,
            ProcessFacts::processIdentifier(),
            tooltip};
}

ScrollCaptureController::ScrollCaptureController() = default;

ScrollCaptureController::ScrollCaptureController(Services services)
    : state_(std::make_unique<State>(services)) {}

ScrollCaptureController::~ScrollCaptureController() {
    if (!state_)
        return;
    // Work in flight holds the controller only through this token.
    state_->life.reset();
    state_->stopAutoLoop(true);
    state_->ticker.cancel();
    state_->previewTicker.cancel();
    state_->keyMonitors.clear();
}

bool ScrollCaptureController::isActive() const {
    return state_ && state_->active;
}

ScrollCaptureBarModel& ScrollCaptureController::barModel() {
    return state_->barModel;
}

std::optional<qint64> ScrollCaptureController::targetPID() const {
    return state_ ? state_->targetPID : std::nullopt;
}

bool ScrollCaptureController::hasFramesInFlight() const {
    return state_ && (state_->ingesting || !state_->queue.empty());
}

void ScrollCaptureController::waitForIntake() {
    if (state_ && state_->grabber)
        state_->grabber->waitForIntake();
}

QWidget* ScrollCaptureController::borderWindow() const {
    return state_ ? state_->border.get() : nullptr;
}

QWidget* ScrollCaptureController::barWindow() const {
    return state_ && state_->hud ? state_->hud->window() : nullptr;
}

QWidget* ScrollCaptureController::previewWindow() const {
    return state_ && state_->previewPanel ? state_->previewPanel->window() : nullptr;
}

void ScrollCaptureController::start(const QRectF& screenRect, std::optional<quint32> windowID,
                                    ResultHandler onResult) {
    if (!state_) {
        if (onResult)
            onResult(std::nullopt, fallbackScale, false);
        return;
    }
    State& s = *state_;
    // One session at a time: a second request is dropped unanswered.
    if (s.active)
        return;
    // A window that holds the whole region is read from its own picture, so neither our
    // chrome nor windows that cover it enter the frames.
    const std::optional<quint32> source = windowID ? windowID : windowHolding(s.services, screenRect);
    auto grabber = ScrollFrameGrabber::make(
        screenRect, source, {s.services.streams, s.services.displays, s.services.clock, s.services.log});
    if (!grabber) {
        if (onResult)
            onResult(std::nullopt, fallbackScale, false);
        return;
    }
    s.active = true;
    ++s.sessionID;
    s.onResult = std::move(onResult);
    s.grabber = std::move(grabber);

    s.cadence = ScrollCaptureCadence(initialInterval);
    s.tick = 0;
    s.seenConversion = 0;
    s.appendedAny = false;
    s.previewDirty = false;
    s.hiddenWindows.clear();
    s.idleTicks = 0;
    s.lostScore = 0;
    s.preview.reset();
    s.recorder = ScrollSessionRecorder::ifEnabled();

    s.regionCenter = ScrollWheelInjector::globalTopLeft(s.services.screens, screenRect.center());
    s.captureRect = screenRect;
    s.forceWarp = storedBool(s.services.preferences, QString::fromLatin1(forcePointerWarpKey));
    s.target = {};
    s.targetPID = windowID ? ScrollTargetResolver::ownerPID(s.services.windows, *windowID) : std::nullopt;
    if (!s.targetPID)
        s.targetPID =
            ScrollTargetResolver::ownerPIDAtPoint(s.services.windows, s.regionCenter, s.services.ownPID);
    const bool preference = storedBool(s.services.preferences, QString::fromLatin1(autoScrollKey));
    s.autoAvailable = s.services.directChannel && s.services.wheel.canPost();
    s.autoMode = preference && s.autoAvailable;
    s.router = ScrollAxisRouter(!s.autoMode);
    s.grabber->setConvertsOnDemand(s.autoMode);

    s.border = std::make_unique<ScrollBorderWindow>(screenRect, s.services.screens, s.services.chrome);
    s.barModel.setCapturedPoints(0);
    s.barModel.setPreview(QImage());
    s.barModel.setReachedBottom(false);
    s.barModel.setPaused(false);
    s.barModel.setAwaitingPointer(false);
    s.barModel.setAutoMode(s.autoMode);
    s.barModel.setAutoAvailable(s.autoAvailable);
    s.barModel.setProgress(std::nullopt);
    s.barModel.setSidebarDetected(false);

    const std::weak_ptr<bool> life = s.life;
    s.hud =
        std::make_unique<ScrollCaptureBarPanel>(s.services.screens, s.services.chrome, s.services.tooltip);
    s.hud->show(screenRect, s.barModel,
                {[this, life] {
                     if (!life.expired())
                         finish(true);
                 },
                 [this, life] {
                     if (!life.expired())
                         finish(false);
                 },
                 [this, life] {
                     if (life.expired() || !state_->active || !state_->autoAvailable)
                         return;
                     if (state_->autoMode)
                         switchToManual();
                     else
                         switchToAuto();
                 }});
    s.previewPanel = std::make_unique<ScrollCapturePreviewPanel>(s.services.screens, s.services.chrome);
    s.previewPanel->show(screenRect, s.barModel);
    installKeyMonitors();
    s.previewTicker = s.services.scheduler.repeat(previewRefreshInterval, [this, life] {
        if (life.expired())
            return;
        handHiddenWindows();
        refreshPreview();
    });

    // The stream starts after start() has returned; the start task checks that its own
    // session still runs, so a grabber of an ended session never drives a newer one.
    const int session = s.sessionID;
    s.services.scheduler.schedule(0, [this, life, session] {
        if (life.expired())
            return;
        State& st = *state_;
        if (!st.active || st.sessionID != session || !st.grabber)
            return;
        st.grabber->prepare();
        handHiddenWindows();
        if (!st.active || st.sessionID != session)
            return;
        if (st.autoMode) {
            startAutoLoop();
            return;
        }
        captureTick();
        startTimer();
    });
}

void ScrollCaptureController::switchToManual() {
    if (!state_ || !state_->active || !state_->autoMode)
        return;
    State& s = *state_;
    s.stopAutoLoop(false);
    s.autoMode = false;
    // The pointer stays where the automatic loop left it.
    s.pointerToRestore.reset();
    s.barModel.setAutoMode(false);
    if (s.grabber)
        s.grabber->setConvertsOnDemand(false);
    const std::weak_ptr<bool> life = s.life;
    s.services.scheduler.schedule(0, [this, life] {
        if (life.expired() || !state_->active || state_->autoMode)
            return;
        captureTick();
        startTimer();
    });
}

void ScrollCaptureController::switchToAuto() {
    if (!state_ || !state_->active || !state_->autoAvailable || state_->autoMode)
        return;
    State& s = *state_;
    // Sideways captures are scrolled by hand only.
    if (s.router.decidedAxis() == ScrollAxis::horizontal)
        return;
    s.ticker.cancel();
    s.ticker = {};
    s.autoMode = true;
    s.barModel.setAutoMode(true);
    s.barModel.setPaused(false);
    setPausedLook(false);
    s.lostScore = 0;
    if (s.grabber)
        s.grabber->setConvertsOnDemand(true);
    startAutoLoop();
}

void ScrollCaptureController::handHiddenWindows() {
    State& s = *state_;
    if (!s.active || !s.grabber || !s.grabber->isRunning())
        return;
    // The session's own frame, bar and preview never enter the frames; our other chrome
    // (the cards of earlier captures) stays out unless the setting lets it show, and may
    // come and go while the session runs.
    QList<quint32> hidden;
    for (QWidget* window : {borderWindow(), barWindow(), previewWindow()})
        if (window && window->winId())
            hidden.append(quint32(window->winId()));
    for (quint32 id : s.services.chrome.windowIDsHiddenFromCapture())
        if (!hidden.contains(id))
            hidden.append(id);
    if (hidden == s.hiddenWindows)
        return;
    s.hiddenWindows = hidden;
    s.grabber->setHiddenWindows(std::move(hidden));
}

void ScrollCaptureController::refreshPreview() {
    State& s = *state_;
    if (!s.active || !s.previewDirty)
        return;
    const QImage snapshot = s.preview.snapshot();
    if (snapshot.isNull())
        return;
    s.previewDirty = false;
    s.barModel.setPreview(snapshot);
}

void ScrollCaptureController::installKeyMonitors() {
    State& s = *state_;
    const std::weak_ptr<bool> life = s.life;
    // Return and keypad Enter finish, Escape cancels, whatever modifiers are held.
    auto take = [this, life](const KeyboardEvent& event) {
        if (life.expired() || !state_->active)
            return false;
        if (event.keyCode == returnKey || event.keyCode == keypadEnterKey) {
            finish(true);
            return true;
        }
        if (event.keyCode == escapeKey) {
            finish(false);
            return true;
        }
        return false;
    };
    // Held keys reach only us: the captured window never sees the key that ends the capture.
    if (s.keyHold)
        if (auto token = s.keyHold([take](quint32 keyCode) {
                KeyboardEvent event;
                event.keyCode = keyCode;
                take(event);
            }))
            s.keyMonitors.push_back(std::move(token));
    // Keys typed into other programs are only observed there.
    if (auto token = GlobalKeyboardMonitor::install(s.services.keyboard, KeyboardEventMask::keyDown,
                                                    [take](const KeyboardEvent& event) { take(event); }))
        s.keyMonitors.push_back(std::move(token));
    if (auto token = LocalKeyboardMonitor::install(
            KeyboardEventMask::keyDown, [take](const KeyboardEvent& event) -> std::optional<KeyboardEvent> {
                if (take(event))
                    return std::nullopt;
                return event;
            }))
        s.keyMonitors.push_back(std::move(token));
}

void ScrollCaptureController::setKeyHold(KeyHold hold) {
    if (state_)
        state_->keyHold = std::move(hold);
}

void ScrollCaptureController::removeKeyMonitors() {
    state_->keyMonitors.clear();
}

void ScrollCaptureController::finish(bool deliver) {
    if (!state_ || !state_->active)
        return;
    State& s = *state_;
    s.active = false;
    if (auto saved = std::exchange(s.pointerToRestore, std::nullopt)) {
        // Only a pointer still over the region goes back; one the user moved away stays.
        if (ScrollWheelInjector::pointerOverRegion(s.services.screens, s.captureRect))
            ScrollWheelInjector::warpPointer(s.services.wheel,
                                             ScrollWheelInjector::globalTopLeft(s.services.screens, *saved));
    }
    removeKeyMonitors();
    s.stopAutoLoop(false);
    s.ticker.cancel();
    s.ticker = {};
    s.previewTicker.cancel();
    s.previewTicker = {};
    const double scale = s.grabber ? s.grabber->scale() : fallbackScale;
    s.border.reset();
    if (s.hud)
        s.hud->close();
    s.hud.reset();
    if (s.previewPanel)
        s.previewPanel->close();
    s.previewPanel.reset();
    if (std::shared_ptr<ScrollFrameGrabber> stopping = std::move(s.grabber)) {
        // Stopping waits for the stream's thread: off the main thread.
        (void)QtConcurrent::run([stopping] { stopping->stop(); });
    }
    if (auto recorder = std::move(s.recorder)) {
        std::shared_ptr<ScrollSessionRecorder> ending(std::move(recorder));
        (void)QtConcurrent::run([ending] { ending->finish(); });
    }
    ResultHandler onResult = std::exchange(s.onResult, ResultHandler());
    if (!deliver) {
        if (onResult)
            onResult(std::nullopt, scale, true);
        return;
    }
    const int id = s.sessionID;
    const bool inFlight = s.ingesting || !s.queue.empty();
    if (inFlight) {
        s.finishingSession = id;
        s.finishingRouter = s.router;
    }
    ScrollStitcher copy = s.router.stitcher();
    const std::weak_ptr<bool> life = s.life;
    // Behind every frame queued so far: they land in the finishing router first.
    State::Pending barrier;
    barrier.session = id;
    barrier.barrier = [this, life, id, copy, scale, onResult]() mutable {
        ScrollStitcher chosen = copy;
        if (!life.expired() && state_->finishingSession == id) {
            if (state_->finishingRouter)
                chosen = state_->finishingRouter->stitcher();
            state_->finishingSession.reset();
            state_->finishingRouter.reset();
        }
        auto* watcher = new QFutureWatcher<std::optional<QByteArray>>();
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, scale, onResult] {
            const std::optional<QByteArray> png = watcher->result();
            watcher->deleteLater();
            if (onResult)
                onResult(png, scale, false);
        });
        watcher->setFuture(QtConcurrent::run([chosen] { return chosen.encodePNG(rowsPerBand); }));
    };
    s.queue.push_back(std::move(barrier));
    pumpIngestion();
}
