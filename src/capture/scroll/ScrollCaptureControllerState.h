#pragma once
// The fields of a scroll-capture session, shared by the controller's files.
#include "capture/scroll/ScrollAxisRouter.h"
#include "capture/scroll/ScrollBorderWindow.h"
#include "capture/scroll/ScrollCaptureCadence.h"
#include "capture/scroll/ScrollCaptureController.h"
#include "capture/scroll/ScrollCaptureHUDModel.h"
#include "capture/scroll/ScrollCaptureHUDPanel.h"
#include "capture/scroll/ScrollCapturePreviewPanel.h"
#include "capture/scroll/ScrollFrameGrabber.h"
#include "capture/scroll/ScrollPreviewBuffer.h"
#include "capture/scroll/ScrollSessionRecorder.h"
#include "platform/KeyboardMonitorToken.h"
#include "platform/Scheduler.h"

#include <deque>
#include <vector>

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

    Services services;
    // Closures and timers hold the controller through this token.
    std::shared_ptr<bool> life = std::make_shared<bool>(true);

    std::unique_ptr<ScrollFrameGrabber> grabber;
    ScheduledWork ticker;
    double timerInterval = initialInterval;
    ScheduledWork previewTicker;
    bool previewDirty = false;
    std::unique_ptr<ScrollBorderWindow> border;
    std::unique_ptr<ScrollCaptureHUDPanel> hud;
    std::vector<std::unique_ptr<KeyboardMonitorToken>> keyMonitors;
    std::unique_ptr<ScrollCapturePreviewPanel> previewPanel;
    ScrollCaptureHUDModel hudModel;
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

    // The ingestion queue: frames land one at a time, in the order queued.
    std::deque<Pending> queue;
    bool ingesting = false;
};
