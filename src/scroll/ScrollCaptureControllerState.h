#pragma once
// The fields of a scroll-capture session, shared by the controller's files.
#include "platform/KeyboardMonitorToken.h"
#include "platform/Scheduler.h"
#include "scroll/ScrollAutoStepper.h"
#include "scroll/ScrollAxisRouter.h"
#include "scroll/ScrollBorderWindow.h"
#include "scroll/ScrollCaptureBarModel.h"
#include "scroll/ScrollCaptureBarPanel.h"
#include "scroll/ScrollCaptureCadence.h"
#include "scroll/ScrollCaptureController.h"
#include "scroll/ScrollCapturePreviewPanel.h"
#include "scroll/ScrollFrameGrabber.h"
#include "scroll/ScrollPreviewBuffer.h"
#include "scroll/ScrollSessionRecorder.h"

#include <QFuture>
#include <atomic>
#include <deque>
#include <vector>

// One run of the automatic loop: cancelled by the session's end and by mode switches.
struct ScrollCaptureController::AutoRun {
    std::atomic<bool> cancelled{false};
    QFuture<void> future;
    // Taken on the main thread when the run starts; the loop's thread reads only these.
    std::shared_ptr<ScrollFrameGrabber> grabber;
    std::weak_ptr<bool> life;
    QPointF center;
    bool forceWarp = false;
    std::optional<qint64> targetPID;
    int session = 0;
};

struct ScrollCaptureController::State {
    // One queued frame, stamped with its session; or a barrier that runs once every frame
    // queued before it has landed.
    struct Pending {
        QImage frame;
        int session = 0;
        std::function<void(std::optional<ScrollStitcherResult>)> done;
        std::function<void()> barrier;
    };

    explicit State(Services s) : services(s) {}

    // Cancels the running automatic loop; `wait` also waits for its thread to end.
    // A run stopped without waiting winds down on its own thread, still reading the
    // services; it is kept until it has, so that the controller's end waits for it too.
    void stopAutoLoop(bool wait) {
        if (autoRun) {
            autoRun->cancelled = true;
            windingDown.push_back(std::move(autoRun));
            autoRun.reset();
        }
        std::erase_if(windingDown,
                      [](const std::shared_ptr<AutoRun>& run) { return run->future.isFinished(); });
        if (!wait)
            return;
        for (const std::shared_ptr<AutoRun>& run : windingDown)
            run->future.waitForFinished();
        windingDown.clear();
    }

    Services services;
    // Closures and timers hold the controller through this token.
    std::shared_ptr<bool> life = std::make_shared<bool>(true);

    std::shared_ptr<ScrollFrameGrabber> grabber;
    ScheduledWork ticker;
    double timerInterval = initialInterval;
    ScheduledWork previewTicker;
    // The windows the stream was last told to leave out of the frames.
    QList<quint32> hiddenWindows;
    bool previewDirty = false;
    std::unique_ptr<ScrollBorderWindow> border;
    std::unique_ptr<ScrollCaptureBarPanel> hud;
    std::vector<std::unique_ptr<KeyboardMonitorToken>> keyMonitors;
    ScrollCaptureController::KeyHold keyHold;
    std::unique_ptr<ScrollCapturePreviewPanel> previewPanel;
    ScrollCaptureBarModel barModel;
    ResultHandler onResult;
    bool active = false;
    bool grabbing = false;
    int sessionID = 0;
    std::optional<int> finishingSession;
    std::optional<ScrollAxisRouter> finishingRouter;
    int tick = 0;
    ScrollCaptureCadence cadence{initialInterval};
    quint64 seenConversion = 0;
    bool appendedAny = false;
    int idleTicks = 0;
    int lostScore = 0;
    ScrollPreviewBuffer preview;
    std::unique_ptr<ScrollSessionRecorder> recorder;
    bool autoMode = false;
    ScrollAxisRouter router{true};
    bool autoAvailable = false;
    QPointF regionCenter;
    bool forceWarp = false;
    std::optional<qint64> targetPID;
    QRectF captureRect;
    std::optional<QPointF> pointerToRestore;
    ScrollTargetKnowledge target;
    // The running automatic loop, on a thread of its own, and stopped ones still ending.
    std::shared_ptr<AutoRun> autoRun;
    std::vector<std::shared_ptr<AutoRun>> windingDown;

    // The ingestion queue: frames land one at a time, in the order queued.
    std::deque<Pending> queue;
    bool ingesting = false;
};
