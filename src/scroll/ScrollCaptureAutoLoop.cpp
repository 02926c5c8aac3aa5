// Automatic scrolling: post a batch of wheel lines over the region, wait for the screen to
// settle, stitch the newest frame, learn how far one line moves the view, and size the next
// step from that; stop at the end of the document, hand over to the user when the view does
// not react. The loop waits a lot, so it runs on a thread of its own; everything it changes
// of the session happens on the main thread, and it never outlives its run's cancellation.
#include "platform/Clock.h"
#include "platform/Screens.h"
#include "platform/ScrollWheelEvents.h"
#include "scroll/ScrollAccessibilityProbe.h"
#include "scroll/ScrollAutoTuning.h"
#include "scroll/ScrollCaptureController.h"
#include "scroll/ScrollCaptureControllerState.h"
#include "scroll/ScrollWheelInjector.h"

#include <QCoreApplication>
#include <QtConcurrent>
#include <future>

namespace {

// What the main thread answers about one landed frame.
struct Landing {
    std::optional<ScrollStitcherResult> result;
    int frameHeight = 0;
};

bool isPlaced(const std::optional<ScrollStitcherResult>& result) {
    return result && result->delta;
}

} // namespace

void ScrollCaptureController::startAutoLoop() {
    State& s = *state_;
    s.stopAutoLoop(false);
    auto run = std::make_shared<AutoRun>();
    run->grabber = s.grabber;
    run->life = s.life;
    run->center = s.regionCenter;
    run->forceWarp = s.forceWarp;
    run->targetPID = s.targetPID;
    run->session = s.sessionID;
    s.autoRun = run;
    run->future = QtConcurrent::run([this, run] { runAutoLoop(run); });
}

void ScrollCaptureController::runAutoLoop(std::shared_ptr<AutoRun> run) {
    // Fixed for the run: taken on the main thread before it started.
    const std::shared_ptr<ScrollFrameGrabber> grabber = run->grabber;
    if (!grabber)
        return;
    // The services are references the controller was built with; they never change.
    const Services& services = state_->services;
    Clock& clock = services.clock;
    ScrollWheelEvents& wheel = services.wheel;
    const std::weak_ptr<bool> life = run->life;
    const QPointF center = run->center;
    const bool forceWarp = run->forceWarp;
    const std::optional<qint64> targetPID = run->targetPID;
    const int session = run->session;

    auto goesOn = [&] { return !run->cancelled.load(); };
    // Runs on the main thread while the controller and this run last; waits for the answer.
    auto onMain = [&](auto work) -> std::optional<decltype(work())> {
        using T = decltype(work());
        auto answer = std::make_shared<std::promise<std::optional<T>>>();
        std::future<std::optional<T>> future = answer->get_future();
        QMetaObject::invokeMethod(
            qApp,
            [life, run, answer, work]() mutable {
                if (life.expired() || run->cancelled)
                    answer->set_value(std::nullopt);
                else
                    answer->set_value(work());
            },
            Qt::QueuedConnection);
        while (future.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            if (run->cancelled)
                return std::nullopt;
        return future.get();
    };
    auto sleep = [&](double seconds) {
        if (goesOn())
            clock.sleep(seconds);
    };
    auto pointerInRegion = [&] {
        return onMain([this] {
                   return ScrollWheelInjector::pointerOverRegion(state_->services.screens,
                                                                 state_->captureRect);
               })
            .value_or(false);
    };
    auto ingest = [&](const QImage& frame) -> Landing {
        auto answer = std::make_shared<std::promise<Landing>>();
        std::future<Landing> future = answer->get_future();
        QMetaObject::invokeMethod(
            qApp,
            [this, life, answer, frame] {
                if (life.expired()) {
                    answer->set_value({});
                    return;
                }
                ingestFrame(frame, [this, life, answer](std::optional<ScrollStitcherResult> result) {
                    const int height = life.expired() ? 0 : state_->router.stitcher().frameHeight();
                    answer->set_value({result, height});
                });
            },
            Qt::QueuedConnection);
        while (future.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            if (run->cancelled)
                return {};
        return future.get();
    };
    int frameHeight = 0;
    auto ingestLatest = [&]() -> std::optional<ScrollStitcherResult> {
        const QImage frame = grabber->latestFrame();
        if (frame.isNull())
            return std::nullopt;
        const Landing landing = ingest(frame);
        if (landing.frameHeight > 0)
            frameHeight = landing.frameHeight;
        return landing.result;
    };

    auto waitSettled = [&](double timeout) {
        const quint64 baseline = grabber->settleState().changeCount;
        const double t0 = clock.uptime();
        const double motionEnd = t0 + std::min(timeout, ScrollAutoTuning::motionWait);
        while (goesOn() && clock.uptime() < motionEnd) {
            if (grabber->counters().changeCount > baseline)
                break;
            sleep(0.02);
        }
        while (goesOn() && clock.uptime() < t0 + timeout) {
            const ScrollFrameGrabber::Counters c = grabber->counters();
            if (c.quietFrames >= ScrollAutoTuning::settleQuietFrames || !c.lastFrameAt ||
                clock.uptime() - *c.lastFrameAt >= ScrollAutoTuning::settleNoFrameInterval)
                break;
            sleep(0.03);
        }
    };

    auto awaitPointerInRegion = [&] {
        onMain([this] {
            state_->barModel.setAwaitingPointer(true);
            setPausedLook(true);
            return true;
        });
        while (goesOn() && !pointerInRegion())
            sleep(0.15);
        onMain([this] {
            state_->barModel.setAwaitingPointer(false);
            setPausedLook(false);
            return true;
        });
    };

    // Posts |lines| lines, five at a time; true when every chunk went to the process alone.
    auto injectLines = [&](int lines) {
        int remaining = std::abs(lines);
        const int direction = lines < 0 ? -1 : 1;
        bool toProcessOnly = true;
        while (remaining > 0 && goesOn()) {
            std::optional<ScrollDelivery> delivery;
            if (forceWarp) {
                onMain([this, center] {
                    State& st = *state_;
                    if (!st.pointerToRestore)
                        st.pointerToRestore = st.services.screens.pointerLocation();
                    ScrollWheelInjector::warpPointer(st.services.wheel, center);
                    return true;
                });
                delivery = ScrollDelivery::hid();
            } else {
                const bool deaf = onMain([this] { return state_->target.deaf; }).value_or(true);
                delivery = ScrollAutoStepper::stepDelivery(pointerInRegion(), targetPID, deaf);
                if (!delivery) {
                    awaitPointerInRegion();
                    continue;
                }
            }
            if (delivery->isHID())
                toProcessOnly = false;
            const int chunk = std::min(remaining, ScrollAutoTuning::chunkLines);
            // Only over the region this session picked, only while it runs.
            ScrollWheelInjector::postLines(wheel, chunk * direction, center, *delivery);
            remaining -= chunk;
            if (remaining > 0)
                sleep(ScrollAutoTuning::interChunkDelay);
        }
        return toProcessOnly;
    };

    auto ingestSettled = [&]() -> std::optional<ScrollStitcherResult> {
        std::optional<ScrollStitcherResult> result;
        for (int attempt = 1; attempt <= ScrollAutoTuning::ingestRetries; ++attempt) {
            if (auto landed = ingestLatest())
                result = landed;
            if (!goesOn() || isPlaced(result) || attempt == ScrollAutoTuning::ingestRetries)
                return result;
            waitSettled(0.5);
        }
        return result;
    };

    auto recoverOverlap = [&](int lastStepLines) {
        waitSettled(0.6);
        if (goesOn() && isPlaced(ingestLatest()))
            return true;
        for (int chunk : ScrollAutoStepper::recoveryChunks(lastStepLines)) {
            if (!goesOn())
                break;
            injectLines(-chunk);
            waitSettled(0.4);
            if (isPlaced(ingestLatest()))
                return true;
        }
        return false;
    };

    // The start: the scroll bar, the starting view.
    std::shared_ptr<ScrollAccessibilityProbe> probe(ScrollAccessibilityProbe::make(
        center, {services.accessibility, services.windows, services.privacy, services.ownPID}));
    auto readProgress = [&]() -> std::optional<double> {
        if (!probe)
            return std::nullopt;
        const std::optional<double> value = probe->value();
        if (value)
            onMain([this, value] {
                state_->barModel.setProgress(value);
                return true;
            });
        return value;
    };
    readProgress();
    waitSettled(0.5);
    if (!goesOn())
        return;
    ingestLatest();

    ScrollAutoStepper stepper;
    while (goesOn()) {
        if (frameHeight < 1)
            return;
        const int lines = stepper.linesFor(frameHeight);
        const bool deliveredToPID = injectLines(lines);
        waitSettled(ScrollAutoTuning::settleTimeout);
        if (!goesOn())
            return;
        const std::optional<ScrollStitcherResult> result = ingestSettled();
        if (!goesOn())
            return;
        const std::optional<double> progress = readProgress();

        ScrollAutoStepper::Outcome outcome;
        if (!isPlaced(result)) {
            const bool recovered = recoverOverlap(lines);
            if (!goesOn())
                return;
            outcome = stepper.unplaced(recovered);
        } else {
            outcome = onMain([&] {
                          return stepper.placed(*result->delta, lines, frameHeight, deliveredToPID,
                                                state_->target, progress);
                      }).value_or(ScrollAutoStepper::Outcome::next);
        }
        if (outcome == ScrollAutoStepper::Outcome::reachedBottom) {
            onMain([this, session] {
                if (state_->sessionID == session && state_->active) {
                    state_->barModel.setReachedBottom(true);
                    finish(true);
                }
                return true;
            });
            return;
        }
        if (outcome == ScrollAutoStepper::Outcome::manual) {
            onMain([this, session] {
                if (state_->sessionID == session)
                    switchToManual();
                return true;
            });
            return;
        }
    }
}
