// The manual tick, its cadence, and the one ordered path every frame takes into the
// stitcher.
#include "scroll/ScrollCaptureController.h"
#include "scroll/ScrollCaptureControllerState.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QtConcurrent>
#include <cmath>

namespace {
QString kindText(const ScrollStitcherResult::Kind& kind) {
    return toRawValue(kind.value);
}
} // namespace

void ScrollCaptureController::startTimer() {
    State& s = *state_;
    if (!s.active)
        return;
    s.ticker.cancel();
    s.timerInterval = s.cadence.interval;
    if (s.grabber)
        s.grabber->setConversionInterval(s.cadence.conversionInterval());
    const std::weak_ptr<bool> life = s.life;
    s.ticker = s.services.scheduler.repeat(s.timerInterval, [this, life] {
        if (!life.expired())
            captureTick();
    });
}

void ScrollCaptureController::captureTick() {
    if (!state_)
        return;
    State& s = *state_;
    if (!s.active || s.grabbing || !s.grabber)
        return;
    const QImage frame = s.grabber->grab();
    if (frame.isNull())
        return;
    s.grabbing = true;
    ++s.tick;
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    const int session = s.sessionID;
    const std::weak_ptr<bool> life = s.life;
    ingestFrame(frame, [this, life, timer, session](std::optional<ScrollStitcherResult>) {
        if (life.expired())
            return;
        State& st = *state_;
        if (st.sessionID == session)
            st.grabbing = false;
        if (!st.active || st.sessionID != session || st.autoMode || !st.grabber)
            return;
        // The stitch time includes the wait behind frames queued before.
        st.cadence.recordStitch(double(timer->nsecsElapsed()) / 1e9);
        if (auto sample = st.grabber->conversionSample(st.seenConversion)) {
            st.seenConversion = sample->counter;
            st.cadence.recordConversion(sample->seconds);
        }
        if (std::abs(st.cadence.interval - st.timerInterval) > 0.1 * st.timerInterval)
            startTimer();
        st.grabber->setConversionInterval(st.cadence.conversionInterval());
    });
}

void ScrollCaptureController::ingestFrame(const QImage& frame,
                                          std::function<void(std::optional<ScrollStitcherResult>)> done) {
    State& s = *state_;
    State::Pending pending;
    pending.frame = frame;
    pending.session = s.sessionID;
    pending.done = std::move(done);
    s.queue.push_back(std::move(pending));
    pumpIngestion();
}

void ScrollCaptureController::pumpIngestion() {
    State& s = *state_;
    while (!s.ingesting && !s.queue.empty()) {
        State::Pending next = std::move(s.queue.front());
        s.queue.pop_front();
        if (next.barrier) {
            next.barrier();
            continue;
        }
        const bool live = s.active && s.sessionID == next.session && s.grabber;
        const bool finishing = !live && s.finishingSession == next.session && s.finishingRouter;
        if (!live && !finishing) {
            // A cancelled or older session: the frame lands nowhere.
            if (next.done)
                next.done(std::nullopt);
            continue;
        }
        if (live && s.autoMode)
            s.router.lockVertical();
        // Stitched off the main thread on a copy; only the live session takes it back.
        ScrollAxisRouter copy = live ? s.router : *s.finishingRouter;
        const ScrollAxis axisBefore = copy.stitcher().axis();
        s.ingesting = true;
        const QImage frame = next.frame;
        using Landed = std::pair<ScrollAxisRouter, ScrollStitcherResult>;
        auto* watcher = new QFutureWatcher<Landed>();
        const std::weak_ptr<bool> life = s.life;
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                         [this, life, watcher, next = std::move(next), axisBefore]() mutable {
                             Landed landed = watcher->result();
                             watcher->deleteLater();
                             if (life.expired())
                                 return;
                             State& st = *state_;
                             st.ingesting = false;
                             std::optional<ScrollStitcherResult> answer;
                             if (st.active && st.sessionID == next.session && st.grabber) {
                                 st.router = std::move(landed.first);
                                 const bool axisChanged = st.router.stitcher().axis() != axisBefore;
                                 applyLanded(next.frame, landed.second, axisChanged);
                                 answer = landed.second;
                             } else if (st.finishingSession == next.session && st.finishingRouter) {
                                 st.finishingRouter = std::move(landed.first);
                             }
                             if (next.done)
                                 next.done(answer);
                             pumpIngestion();
                         });
        watcher->setFuture(QtConcurrent::run([copy = std::move(copy), frame]() mutable {
            ScrollStitcherResult result = copy.ingest(frame);
            return Landed(std::move(copy), result);
        }));
    }
}

void ScrollCaptureController::setPausedLook(bool paused) {
    if (state_->border)
        state_->border->setPaused(paused);
}

void ScrollCaptureController::decayLost() {
    State& s = *state_;
    s.lostScore = std::max(s.lostScore - 2, 0);
    if (s.lostScore == 0 && s.barModel.paused()) {
        s.barModel.setPaused(false);
        setPausedLook(false);
    }
}

void ScrollCaptureController::applyLanded(const QImage& frame, const ScrollStitcherResult& result,
                                          bool axisChanged) {
    State& s = *state_;
    const ScrollStitcher& stitcher = s.router.stitcher();
    const double scale = s.grabber ? s.grabber->scale() : 1.0;
    s.barModel.setCapturedPoints(stitcher.totalHeight() / std::max(scale, 1.0));
    if (axisChanged)
        s.barModel.setSidebarDetected(false);
    if (stitcher.sidebarDetected() && !s.barModel.sidebarDetected()) {
        s.barModel.setFixedBarIsToolbar(stitcher.axis() == ScrollAxis::horizontal);
        s.barModel.setSidebarDetected(true);
    }
    if (s.recorder)
        s.recorder->record(frame, kindText(result.kind), result.kind.addsRows() ? result.kind.rows : 0,
                           result.totalHeight, scale);
    if (axisChanged) {
        s.preview.rebuild(stitcher.frameWidth(), true,
                          stitcher.composited(ScrollPreviewBuffer::bufferWidth, std::nullopt, false));
        s.previewDirty = true;
        s.autoAvailable = false;
        s.barModel.setAutoAvailable(false);
    }
    using Case = ScrollStitcherResult::Kind::Case;
    switch (result.kind.value) {
    case Case::appended:
    case Case::prepended:
        s.appendedAny = true;
        s.idleTicks = 0;
        decayLost();
        s.barModel.setReachedBottom(false);
        if (!axisChanged) {
            if (result.kind.value == Case::appended) {
                const QImage strip = stitcher.lastAppendedStrip();
                if (!strip.isNull()) {
                    s.preview.append(strip);
                    s.previewDirty = true;
                }
            } else {
                const QImage strip = stitcher.lastPrependedStrip();
                if (!strip.isNull()) {
                    s.preview.insert(strip, stitcher.prependInsertRow());
                    s.previewDirty = true;
                }
            }
        }
        break;
    case Case::first: {
        decayLost();
        s.preview.begin(stitcher.frameWidth(), stitcher.axis() == ScrollAxis::horizontal);
        const QImage strip = stitcher.firstStrip();
        if (!strip.isNull()) {
            s.preview.append(strip);
            s.previewDirty = true;
        }
        break;
    }
    case Case::noChange:
        decayLost();
        if (s.appendedAny && !s.autoMode && (!result.delta || *result.delta == 0)) {
            if (++s.idleTicks >= bottomIdleTicks)
                s.barModel.setReachedBottom(true);
        }
        break;
    case Case::lowConfidence:
        if (!s.autoMode) {
            const int score = s.lostScore + 1;
            s.lostScore = std::min(score, lostMax);
            if (score >= lostShow && !s.barModel.paused()) {
                s.barModel.setPaused(true);
                setPausedLook(true);
            }
        }
        break;
    }
    if (s.barModel.capturedPoints() > maxPoints)
        finish(true);
}
