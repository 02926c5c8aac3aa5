#include "capture/screenshot/RegionScreenshotController.h"

#include "annotation/AnnotationDocument.h"
#include "annotation/render/AnnotationRenderer.h"
#include "capture/screenshot/ArmedRecordingUI.h"
#include "capture/screenshot/MainThreadWaker.h"
#include "capture/screenshot/OverlayElementMode.h"
#include "capture/screenshot/OverlayWindow.h"
#include "capture/screenshot/OverlayWindowPicking.h"
#include "capture/screenshot/RunLoopStallProbe.h"
#include "capture/screenshot/ScreenRecordingPermission.h"
#include "capture/screenshot/ScreenshotOverlayView.h"
#include "capture/screenshot/WindowPicking.h"
#include "platform/CaptureDisplays.h"
#include "platform/PlatformServices.h"
#include "platform/Screens.h"
#include "platform/SystemSound.h"
#include "platform/WindowFocusGrab.h"
#include "screen/CaptureChromeRegistry.h"
#include "screen/DisplayCapturing.h"
#include "screen/DisplaySpanningOverlays.h"
#include "screen/ScreenshotDiagnostics.h"
#include "screen/ScreenshotWindowList.h"
#include "shared/localization/Localization.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/CaptureProcessVisibility.h"
#include "shared/ui/ScreenshotToast.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

namespace {

double millisecondsSince(const Scheduler& scheduler, double start) {
    return (scheduler.now() - start) * 1000;
}

// Edges included on the low side, excluded on the high side.
bool frameContains(const QRectF& frame, const QPointF& point) {
    return point.x() >= frame.left() && point.x() < frame.right() && point.y() >= frame.top() &&
           point.y() < frame.bottom();
}

// The display a pointer is on, bottom-left origin: the top edge belongs to it, the bottom not.
bool screenContainsPointer(const QRectF& frame, const QPointF& point) {
    return point.x() >= frame.left() && point.x() < frame.right() && point.y() > frame.top() &&
           point.y() <= frame.bottom();
}

qint64 ownPID() {
    return QCoreApplication::applicationPid();
}

bool isModifierKey(int key) {
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

// The display a Qt screen shows: by output name, else by its place on the desktop.
std::optional<CaptureScreen> describedScreen(const QScreen* screen, const QList<CaptureScreen>& screens,
                                             const Screens& layout) {
    for (const CaptureScreen& candidate : screens)
        if (candidate.name == screen->name())
            return candidate;
    const QRectF frame = layout.fromQt(QRectF(screen->geometry()));
    for (const CaptureScreen& candidate : screens)
        if (qFuzzyCompare(candidate.frame.x() + 1, frame.x() + 1) &&
            qFuzzyCompare(candidate.frame.y() + 1, frame.y() + 1) &&
            qFuzzyCompare(candidate.frame.width(), frame.width()) &&
            qFuzzyCompare(candidate.frame.height(), frame.height()))
            return candidate;
    return std::nullopt;
}

QHash<quint32, CapturedDisplay> byDisplay(const QList<CapturedDisplay>& captures) {
    QHash<quint32, CapturedDisplay> result;
    for (const CapturedDisplay& capture : captures)
        if (const auto id = ScreenshotWindowList::displayID(capture.screen))
            result.insert(*id, capture);
    return result;
}

} // namespace

RegionScreenshotController::RegionScreenshotController(const CaptureContext& context,
                                                       std::unique_ptr<DisplayCapturing> capturer,
                                                       QObject* parent)
    : QObject(parent), context_(context), capturer_(std::move(capturer)) {}

RegionScreenshotController::~RegionScreenshotController() {
    removeCursorRouting();
    grabRetry_.cancel();
    keyFallback_.cancel();
    for (const Slot& slot : std::as_const(windows_))
        delete slot.window.data();
    for (const QPointer<OverlayWindow>& spare : std::as_const(spareWindows_))
        delete spare.data();
    restoreChrome();
}

QList<OverlayWindow*> RegionScreenshotController::windows() const {
    QList<OverlayWindow*> result;
    for (const Slot& slot : windows_)
        if (slot.window)
            result.append(slot.window);
    return result;
}

QHash<quint32, ScreenshotOverlayView*> RegionScreenshotController::overlaysByDisplay() const {
    QHash<quint32, ScreenshotOverlayView*> result;
    for (auto it = overlaysByDisplay_.cbegin(); it != overlaysByDisplay_.cend(); ++it)
        if (it.value())
            result.insert(it.key(), it.value());
    return result;
}

OverlayWindow* RegionScreenshotController::focusedWindow() const {
    if (!focusedWindow_ || context_.services.windowFocusGrab().holder() != focusedWindow_->windowNumber())
        return nullptr;
    return focusedWindow_;
}

// --- Entries ---

void RegionScreenshotController::capture(ResultHandler onResult) {
    begin(Mode::annotate, {std::move(onResult), {}, {}, {}, {}});
}

void RegionScreenshotController::captureText(TextHandler onText) {
    begin(Mode::captureText,
          {[](const AnnotationResult&, std::optional<QRectF>) {}, std::move(onText), {}, {}, {}});
}

void RegionScreenshotController::pickRecordingTarget(RecordStartHandler onStart) {
    QPointer<RegionScreenshotController> self(this);
    begin(Mode::record, {[self](const AnnotationResult& result, std::optional<QRectF> rect) {
                             if (self && self->onAnnotationResult)
                                 self->onAnnotationResult(result, rect);
                         },
                         {},
                         std::move(onStart),
                         {},
                         {}});
}

void RegionScreenshotController::pickScrollRegion(RegionHandler onPicked) {
    begin(Mode::scrollCapture,
          {[](const AnnotationResult&, std::optional<QRectF>) {}, {}, {}, std::move(onPicked), {}});
}

void RegionScreenshotController::translateRegion(TranslateHandler onImage) {
    begin(Mode::translate,
          {[](const AnnotationResult&, std::optional<QRectF>) {}, {}, {}, {}, std::move(onImage)});
}

void RegionScreenshotController::captureFullScreen(ResultHandler onResult) {
    if (!ScreenRecordingPermission::isGranted(context_.services.privacyAccess())) {
        ScreenRecordingPermission::request(context_.services.privacyAccess());
        presentPermissionGuidance();
        onResult(AnnotationResult::cancelled(), std::nullopt);
        return;
    }
    // The reply may come after this controller ended; the sound is kept for it.
    const auto sound = context_.services.backend<SystemSound>();
    capturer_->captureScreenUnderCursor().then(
        QCoreApplication::instance(), [onResult, sound](std::optional<CapturedDisplay> captured) {
            if (captured) {
                const QImage image =
                    AnnotationRenderer::render(AnnotationDocument(captured->image, captured->scale));
                if (!image.isNull()) {
                    onResult(AnnotationResult::finished(image, AnnotationAction::copy),
                             captured->screen.frame);
                    return;
                }
            }
            sound->beep();
            onResult(AnnotationResult::cancelled(), std::nullopt);
        });
}

void RegionScreenshotController::presentPermissionGuidance() {
    ScreenRecordingPermission::presentGuidanceAlert(context_.services.modalAlert(),
                                                    context_.services.privacyAccess());
}

// --- Starting a session ---

void RegionScreenshotController::begin(Mode mode, Handlers handlers) {
    if (!windows_.isEmpty() || waitingForRepaint_)
        return;
    if (!ScreenRecordingPermission::isGranted(context_.services.privacyAccess())) {
        ScreenRecordingPermission::request(context_.services.privacyAccess());
        presentPermissionGuidance();
        handlers.onResult(AnnotationResult::cancelled(), std::nullopt);
        return;
    }
    MainThreadWaker::pump(wakeupSeconds, wakeupIntervalSeconds);

    QElapsedTimer listClock;
    listClock.start();
    const QList<WindowListEntry> list = context_.services.windowServer().windowList();
    if (listClock.elapsed() > 50)
        ScreenshotDiagnostics::log(QStringLiteral("window list fetch took %1ms").arg(listClock.elapsed()));

    if (ScreenshotWindowList::hasOpenMenu(list, ownPID()))
        beginOpenMenuPath(mode, handlers, list);
    else
        beginNormalPath(mode, handlers, list);
}

void RegionScreenshotController::beginOpenMenuPath(Mode mode, const Handlers& handlers,
                                                   const QList<WindowListEntry>& list) {
    ScreenshotDiagnostics::log(QStringLiteral("menu open → synchronous freeze path"));
    const qint64 pid = ownPID();
    const QList<QRectF> displayBounds = DisplaySpanningOverlays::activeDisplayBounds(capturer_->displays());
    QList<quint32> trimmed = ScreenshotWindowList::openMenuWindowIDs(list, pid);
    for (quint32 id : ScreenshotWindowList::elevatedPanelWindowIDs(list, pid, displayBounds))
        if (!trimmed.contains(id))
            trimmed.append(id);
    QList<quint32> ids = trimmed;
    if (const auto front = ScreenshotWindowList::topmostWindowID(list, pid))
        ids.append(*front);

    // Nothing of ours is up yet but the chrome, which stays out of these grabs.
    QHash<quint32, QImage> images;
    QList<CapturedDisplay> displays;
    const auto server = context_.services.backend<WindowServer>();
    context_.chrome.withChromeHidden(*server, [&] {
        images = ScreenshotWindowList::captureWindowsConcurrently(*server, ids);
        displays = capturer_->captureAllScreensSynchronously();
    });
    QHash<quint32, QImage> toTrim;
    for (quint32 id : std::as_const(trimmed))
        if (images.contains(id))
            toTrim.insert(id, images.value(id));
    const QHash<quint32, TrimmedWindowImage> trims = WindowImageTrimmer::trims(toTrim);

    if (displays.isEmpty()) {
        context_.services.systemSound().beep();
        handlers.onResult(AnnotationResult::cancelled(), std::nullopt);
        return;
    }
    presentOverlays(mode, byDisplay(displays), true, images, trims, list, handlers);
}

void RegionScreenshotController::beginNormalPath(Mode mode, const Handlers& handlers,
                                                 const QList<WindowListEntry>& list) {
    // Our chrome that must not show in captures goes before anything is grabbed. X11
    // cannot leave a window out of a grab, so the grab waits until the windows beneath
    // have repainted (bounded); the wait is watched off the main thread, which turns on.
    if (!hideChromeForCapture()) {
        grabAndPresent(mode, handlers, list);
        return;
    }
    waitingForRepaint_ = true;
    QPointer<RegionScreenshotController> self(this);
    context_.services.windowServer().whenRepainted(CaptureChromeRegistry::repaintTimeoutSeconds,
                                                   [self, mode, handlers, list] {
                                                       if (!self)
                                                           return;
                                                       self->waitingForRepaint_ = false;
                                                       self->grabAndPresent(mode, handlers, list);
                                                   });
}

void RegionScreenshotController::grabAndPresent(Mode mode, const Handlers& handlers,
                                                const QList<WindowListEntry>& list) {
    Scheduler& scheduler = context_.scheduler;
    const double tStart = scheduler.now();
    RunLoopStallProbe::arm(tStart, wakeupSeconds);

    const QPointF mouse = pointer();
    const QList<CaptureScreen> screens = capturer_->displays().screens();
    std::optional<CaptureScreen> pointerScreen;
    for (const CaptureScreen& screen : screens)
        if (screenContainsPointer(screen.frame, mouse)) {
            pointerScreen = screen;
            break;
        }
    if (!pointerScreen && !screens.isEmpty())
        pointerScreen = screens.first();

    const qint64 pid = ownPID();
    QList<quint32> earlyIDs;
    if (const auto under = ScreenshotWindowList::windowUnderCursor(
            list, pid, mouse, WindowPicking::primaryDisplayHeight(screens)))
        earlyIDs.append(*under);
    if (const auto front = ScreenshotWindowList::topmostWindowID(list, pid);
        front && !earlyIDs.contains(*front))
        earlyIDs.append(*front);

    const auto server = context_.services.backend<WindowServer>();
    using ScreenshotWindowList::WindowImageSource;
    QFuture<QHash<quint32, QImage>> earlyGrab;
    const bool earlyGrabStarted = !earlyIDs.isEmpty();
    if (earlyGrabStarted)
        earlyGrab = QtConcurrent::run([server, earlyIDs] {
            QElapsedTimer clock;
            clock.start();
            auto images = ScreenshotWindowList::captureWindowsConcurrently(*server, earlyIDs,
                                                                           WindowImageSource::ownPixmapOnly);
            ScreenshotDiagnostics::log(QStringLiteral("early window grab: %1/%2 in %3ms")
                                           .arg(images.size())
                                           .arg(earlyIDs.size())
                                           .arg(clock.elapsed()));
            return images;
        });

    std::shared_ptr<EarlyDisplayFreeze> pendingFreeze;
    QHash<quint32, CapturedDisplay> preFrozen;
    if (pointerScreen)
        if (auto freeze = capturer_->beginEarlyFreeze(*pointerScreen)) {
            QElapsedTimer clock;
            clock.start();
            const auto captured = freeze->wait(earlyFreezeDeadlineMilliseconds);
            ScreenshotDiagnostics::log(
                QStringLiteral("early freeze %1 in %2ms")
                    .arg(captured ? QStringLiteral("won") : QStringLiteral("missed deadline"))
                    .arg(clock.elapsed()));
            if (captured) {
                if (const auto id = ScreenshotWindowList::displayID(captured->screen))
                    preFrozen.insert(*id, *captured);
            } else {
                pendingFreeze = freeze;
            }
        }

    presentOverlays(mode, preFrozen, false, {}, {}, list, handlers);
    ScreenshotDiagnostics::log(
        QStringLiteral("overlays presented +%1ms").arg(millisecondsSince(scheduler, tStart), 0, 'f', 0));
    QMetaObject::invokeMethod(
        this,
        [clock = &scheduler, tStart] {
            ScreenshotDiagnostics::log(
                QStringLiteral("first main turn +%1ms").arg(millisecondsSince(*clock, tStart), 0, 'f', 0));
        },
        Qt::QueuedConnection);

    const int gen = sessionGeneration_;
    // Continuations run on the application object and check `self`: Qt 6.4 aborts a
    // continuation whose context object died before the work ended.
    QPointer<RegionScreenshotController> self(this);
    if (earlyGrabStarted)
        earlyGrab.then(QCoreApplication::instance(), [self, gen](const QHash<quint32, QImage>& images) {
            if (!self || !self->isCurrent(gen) || images.isEmpty())
                return;
            for (const auto& view : std::as_const(self->overlaysByDisplay_))
                if (view)
                    for (auto it = images.cbegin(); it != images.cend(); ++it)
                        view->windows().addPreCapturedImage(it.key(), it.value());
        });
    if (pendingFreeze)
        pendingFreeze->onCompletion([self, gen](std::optional<CapturedDisplay> captured) {
            if (self && self->isCurrent(gen) && captured)
                self->attachEarlyCapture(*captured);
        });

    const double tFreeze = scheduler.now();
    const QList<QRectF> displayBounds = DisplaySpanningOverlays::activeDisplayBounds(capturer_->displays());
    QFuture<PreCapturedWindows> preGrab = QtConcurrent::run(
        [server, list, pid, displayBounds] { return preGrabWindows(*server, list, pid, displayBounds); });

    QMetaObject::invokeMethod(
        this,
        [self, gen, tStart, tFreeze, preGrab]() mutable {
            if (!self || !self->isCurrent(gen))
                return;
            ScreenshotDiagnostics::log(
                QStringLiteral("freeze task started +%1ms")
                    .arg(millisecondsSince(self->context_.scheduler, tStart), 0, 'f', 0));
            QFuture<QList<CapturedDisplay>> all = self->capturer_->captureAllScreens();
            preGrab.then(QCoreApplication::instance(),
                         [self, gen, tFreeze, all](const PreCapturedWindows& windows) mutable {
                             if (!self || !self->isCurrent(gen)) {
                                 all.cancel();
                                 return;
                             }
                             self->applyPreCaptured(windows);
                             all.then(QCoreApplication::instance(),
                                      [self, gen, tFreeze](const QList<CapturedDisplay>& captures) {
                                          if (self && self->isCurrent(gen))
                                              self->landCaptures(captures, tFreeze);
                                      });
                         });
        },
        Qt::QueuedConnection);

    keyFallback_ = scheduler.schedule(keyFocusFallbackSeconds, [self, gen] {
        if (!self || !self->isCurrent(gen) || self->windows_.isEmpty() || self->focusedWindow())
            return;
        ScreenshotDiagnostics::log(
            QStringLiteral("freeze still pending after 2s — granting key focus early"));
        self->grantKeyFocus();
    });
}

void RegionScreenshotController::landCaptures(const QList<CapturedDisplay>& captures, double freezeStart) {
    ScreenshotDiagnostics::log(QStringLiteral("freeze landed in %1ms displays=%2/%3")
                                   .arg(millisecondsSince(context_.scheduler, freezeStart), 0, 'f', 0)
                                   .arg(captures.size())
                                   .arg(QGuiApplication::screens().size()));
    bool anyFrozen = false;
    for (const auto& view : std::as_const(overlaysByDisplay_))
        if (view && view->hasFrozenBitmap())
            anyFrozen = true;
    if (anyFrozen || !captures.isEmpty()) {
        attachCaptures(captures);
        // The chrome comes back beneath the overlays, as it stood before.
        restoreChrome();
        for (const Slot& slot : std::as_const(windows_))
            if (slot.window && slot.window->isVisible())
                slot.window->raise();
        grantKeyFocus();
        return;
    }
    freezeFailed();
}

void RegionScreenshotController::freezeFailed() {
    context_.services.systemSound().beep();
    if (finishSession_) {
        // Ends the session: the overlays close before the caller hears of it.
        const ResultHandler finish = finishSession_;
        finish(AnnotationResult::cancelled(), std::nullopt);
    }
    restoreChrome();
    ScreenshotToast::show(L(QStringLiteral("screenshot.freeze.failed")), failureToastSeconds);
}

bool RegionScreenshotController::isCurrent(int generation) const {
    return sessionGeneration_ == generation && !sessionFinished_;
}

bool RegionScreenshotController::claimReport() {
    if (sessionFinished_)
        return false;
    sessionFinished_ = true;
    return true;
}

// --- Presenting ---

void RegionScreenshotController::presentOverlays(Mode mode, const QHash<quint32, CapturedDisplay>& preFrozen,
                                                 bool menuPath,
                                                 const QHash<quint32, QImage>& preCapturedWindows,
                                                 const QHash<quint32, TrimmedWindowImage>& preCapturedTrims,
                                                 const QList<WindowListEntry>& list,
                                                 const Handlers& handlers) {
    if (!windows_.isEmpty())
        return;
    sessionFinished_ = false;
    ++sessionGeneration_;
    overlaysByDisplay_.clear();
    grabRetryDeadline_.reset();
    QPointer<RegionScreenshotController> self(this);
    const ResultHandler onResult = handlers.onResult;
    finishSession_ = [self, onResult](const AnnotationResult& result, std::optional<QRectF> rect) {
        if (!self || !self->claimReport())
            return;
        self->dismiss();
        onResult(result, rect);
    };

    const QList<CaptureScreen> captureScreens = capturer_->displays().screens();
    for (QScreen* screen : QGuiApplication::screens()) {
        const std::optional<CaptureScreen> described =
            describedScreen(screen, captureScreens, context_.services.screens());
        const std::optional<quint32> id =
            described ? ScreenshotWindowList::displayID(*described) : std::nullopt;
        QImage image;
        double scale = described ? described->backingScale : screen->devicePixelRatio();
        if (id && preFrozen.contains(*id)) {
            image = preFrozen.value(*id).image;
            scale = preFrozen.value(*id).scale;
        }

        auto* view = new ScreenshotOverlayView(context_, image, scale, mode);
        view->windows().setPreCaptured(preCapturedWindows, preCapturedTrims);
        QPointer<ScreenshotOverlayView> weakView(view);
        OverlayHandOff handOff;
        handOff.captureWindowImage = [weakView, server = context_.services.backend<WindowServer>()](
                                         quint32 windowID, std::function<void(QImage)> reply) {
            // Only the window's own pixmap: the screen shows our overlay now. None leaves
            // the view to crop its frozen image.
            QtConcurrent::run([server, windowID] {
                return server->windowImage(windowID);
            }).then(QCoreApplication::instance(), [weakView, reply](const QImage& image) {
                if (weakView)
                    reply(image);
            });
        };
        view->setHandOff(std::move(handOff));
        OverlayWindow* window = overlayWindow(screen, view);
        if (!image.isNull() && menuPath)
            window->setSharingType(CaptureProcessVisibility::settledChromeSharingType());
        wireReports(view, window, handlers);

        Slot slot{window, view, id,
                  described ? described->frame
                            : context_.services.screens().fromQt(QRectF(screen->geometry()))};
        windows_.append(slot);
        if (id)
            overlaysByDisplay_.insert(*id, view);
    }

    for (const auto& view : std::as_const(overlaysByDisplay_))
        if (view)
            view->windows().snapshotOnScreenWindows(list);

    const QPointF mouse = pointer();
    const Slot* pointerSlot = slotContaining(mouse);
    if (pointerSlot && pointerSlot->view)
        pointerSlot->view->windows().seedInitialHover();

    for (Slot& slot : windows_)
        showIfFrozen(slot);
    if (menuPath) {
        OverlayWindow* key = pointerSlot ? pointerSlot->window.data() : windows_.first().window.data();
        if (key)
            makeKey(key);
    }
    for (const Slot& slot : std::as_const(windows_))
        if (slot.view)
            slot.view->setFocus(Qt::OtherFocusReason);
    if (windows_.size() >= 2)
        installCursorRouting();
    if (windows_.isEmpty()) {
        // No screen to put an overlay on: the caller still hears the end of it.
        context_.services.systemSound().beep();
        const ResultHandler finish = finishSession_;
        finish(AnnotationResult::cancelled(), std::nullopt);
        return;
    }
    // A frozen overlay on screen takes the keys at once: until it holds them, what the
    // user types goes to the window beneath it.
    if (!menuPath)
        grantKeyFocus();
}

void RegionScreenshotController::wireReports(ScreenshotOverlayView* view, OverlayWindow* window,
                                             const Handlers& handlers) {
    QPointer<RegionScreenshotController> self(this);
    // Every report: once per session, the overlays closed first, then the handler, so that
    // the handler may start the next session.
    const auto report = [self](const std::function<void()>& handler,
                               const std::function<void()>& before = {}) {
        if (!self || !self->claimReport())
            return;
        if (before)
            before();
        self->dismiss();
        handler();
    };
    OverlayHandOff handOff = view->handOff();
    const ResultHandler onResult = handlers.onResult;
    handOff.onFinish = [report, onResult](const AnnotationResult& result, std::optional<QRectF> rect) {
        report([&] { onResult(result, rect); });
    };
    const TextHandler onText = handlers.onText;
    handOff.onTextCaptured = [report, self, onText](const QString& text) {
        report([&] {
            if (onText)
                onText(text);
            else if (self && self->onTextCaptureRequested)
                self->onTextCaptureRequested(text);
        });
    };
    const RecordStartHandler onRecordStart = handlers.onRecordStart;
    handOff.onRecordStart = [report, self, onRecordStart, armed = context_.armedRecording](
                                const QRectF& rect, std::optional<quint32> windowID, RecordingFormat format,
                                bool pinAfterGIF) {
        report(
            [&] {
                if (onRecordStart)
                    onRecordStart(rect, windowID, format, pinAfterGIF);
                else if (self && self->onRecordStartRequested)
                    self->onRecordStartRequested(rect, windowID, format, pinAfterGIF);
            },
            // Closing the overlays must leave the camera preview to the recording.
            [armed] {
                if (armed)
                    armed->handOffCameraPreview();
            });
    };
    const RegionHandler onScrollRegion = handlers.onScrollRegion;
    handOff.onScrollRegion = [report, self, onScrollRegion](const QRectF& rect,
                                                            std::optional<quint32> windowID) {
        report([&] {
            if (onScrollRegion)
                onScrollRegion(rect, windowID);
            else if (self && self->onScrollCaptureRequested)
                self->onScrollCaptureRequested(rect, windowID);
        });
    };
    const TranslateHandler onTranslate = handlers.onTranslateRegion;
    handOff.onRegionTranslate = [report, self, onTranslate](const QImage& image, const QRectF& rect) {
        report([&] {
            if (onTranslate)
                onTranslate(image, rect);
            else if (self && self->onTranslationCardRequested)
                self->onTranslationCardRequested(image, rect);
        });
    };
    handOff.onSwitchToAudio = [report, self] {
        report([&] {
            if (self && self->onAudioRecordRequested)
                self->onAudioRecordRequested();
        });
    };
    handOff.onSwitchToPresentation = [report, self] {
        report([&] {
            if (self && self->onPresentationRequested)
                self->onPresentationRequested();
        });
    };
    QPointer<OverlayWindow> weakWindow(window);
    handOff.onBeganAnnotation = [self, weakWindow] {
        if (self)
            self->keepOnly(weakWindow);
    };
    view->setHandOff(std::move(handOff));
}

void RegionScreenshotController::showIfFrozen(Slot& slot) {
    if (!slot.window || !slot.view || !slot.view->hasFrozenBitmap())
        return;
    if (!slot.window->isVisible())
        slot.window->show();
    slot.window->raise();
}

// --- Focus ---

void RegionScreenshotController::grantKeyFocus() {
    if (sessionFinished_ || windows_.isEmpty())
        return;
    const QPointF mouse = pointer();
    OverlayWindow* chosen = nullptr;
    for (const Slot& slot : std::as_const(windows_))
        if (slot.window && slot.view && slot.view->hasFrozenBitmap() && frameContains(slot.frame, mouse)) {
            chosen = slot.window;
            break;
        }
    // Only a frozen overlay is mapped, and only a mapped window can hold the grabs.
    if (!chosen)
        for (const Slot& slot : std::as_const(windows_))
            if (slot.window && slot.view && slot.view->hasFrozenBitmap()) {
                chosen = slot.window;
                break;
            }
    if (!chosen)
        return;
    chosen->raise();
    makeKey(chosen);
}

void RegionScreenshotController::makeKey(OverlayWindow* window) {
    grabRetry_.cancel();
    Slot* slot = slotOf(window);
    if (!slot || sessionFinished_)
        return;
    switch (context_.services.windowFocusGrab().take(window->windowNumber())) {
    case WindowFocusGrab::Result::granted:
        focusedWindow_ = window;
        grabRetryDeadline_.reset();
        if (slot->view)
            slot->view->setFocus(Qt::ActiveWindowFocusReason);
        // Only the overlay on the key display shows its hints while a region is chosen.
        for (const Slot& each : std::as_const(windows_))
            if (each.view)
                each.view->scheduleHintRefresh();
        return;
    case WindowFocusGrab::Result::alreadyGrabbed: {
        Scheduler& scheduler = context_.scheduler;
        if (!grabRetryDeadline_)
            grabRetryDeadline_ = scheduler.now() + grabRetryLimitSeconds;
        if (scheduler.now() >= *grabRetryDeadline_)
            break;
        QPointer<RegionScreenshotController> self(this);
        QPointer<OverlayWindow> weakWindow(window);
        const int gen = sessionGeneration_;
        grabRetry_ = scheduler.schedule(grabRetrySeconds, [self, weakWindow, gen] {
            if (self && weakWindow && self->isCurrent(gen))
                self->makeKey(weakWindow);
        });
        return;
    }
    case WindowFocusGrab::Result::failed:
        break;
    }
    grabsFailed();
}

void RegionScreenshotController::grabsFailed() {
    ScreenshotDiagnostics::log(QStringLiteral("keyboard and pointer grabs failed — cancelling the capture"));
    grabRetryDeadline_.reset();
    context_.services.systemSound().beep();
    if (finishSession_) {
        const ResultHandler finish = finishSession_;
        finish(AnnotationResult::cancelled(), std::nullopt);
    }
    ScreenshotToast::show(L(QStringLiteral("screenshot.focus.failed")), failureToastSeconds);
}

// --- Pointer routing ---

void RegionScreenshotController::installCursorRouting() {
    if (cursorRouting_ || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(this);
    cursorRouting_ = true;
}

void RegionScreenshotController::removeCursorRouting() {
    if (cursorRouting_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    cursorRouting_ = false;
}

bool RegionScreenshotController::eventFilter(QObject* watched, QEvent* event) {
    // Every event of the application passes here: only our windows' moves and modifier
    // keys are looked at, and none is taken.
    if (!cursorRouting_ || !watched->isWidgetType() || !slotOf(static_cast<QWidget*>(watched)->window()))
        return false;
    if (event->type() == QEvent::MouseMove) {
        routeCursorAcrossScreens(static_cast<QMouseEvent*>(event)->modifiers());
    } else if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat() && isModifierKey(key->key())) {
            // The event's own modifiers may or may not count the key itself yet.
            Qt::KeyboardModifiers modifiers = key->modifiers();
            if (key->key() == Qt::Key_Control)
                modifiers.setFlag(Qt::ControlModifier, event->type() == QEvent::KeyPress);
            routeCursorAcrossScreens(modifiers);
        }
    }
    return false;
}

void RegionScreenshotController::routeCursorAcrossScreens(Qt::KeyboardModifiers modifiers) {
    if (windows_.size() < 2)
        return;
    const QPointF mouse = pointer();
    const bool command = ScreenshotOverlayView::commandHeld(modifiers);
    if (const Slot* under = slotContaining(mouse))
        if (under->window && under->view && under->view->hasFrozenBitmap() &&
            focusedWindow() != under->window)
            makeKey(under->window);
    // makeKey may end the session (grabs failing for good).
    const QList<Slot> current = windows_;
    for (const Slot& slot : current) {
        ScreenshotOverlayView* view = slot.view;
        if (!view || !slot.window)
            continue;
        if (!command)
            view->elements().setElementModeArmed(true);
        if (view->selection().phase() != ScreenshotOverlayView::Phase::drawing || view->selection().start())
            continue;
        if (frameContains(slot.frame, mouse)) {
            const QPointF local = mouse - slot.frame.topLeft();
            if (command && !view->elements().elementModeActive())
                view->elements().enterElementMode();
            else if (!command && view->elements().elementModeActive())
                view->elements().exitElementMode();
            view->windows().performDrawingHover(local);
        } else {
            view->windows().clearDrawingHover();
        }
    }
}

// --- Keeping one, closing ---

void RegionScreenshotController::keepOnly(OverlayWindow* window) {
    if (!window || !slotOf(window))
        return;
    removeCursorRouting();
    QList<Slot> kept;
    for (const Slot& slot : std::as_const(windows_)) {
        if (slot.window == window) {
            kept.append(slot);
            continue;
        }
        if (slot.window) {
            slot.window->hide();
            slot.window->deleteLater();
        }
    }
    windows_ = kept;
    // The grabs may have gone with a closed window; the annotated one holds them now.
    if (focusedWindow() != window && window->isVisible())
        makeKey(window);
}

void RegionScreenshotController::dismiss() {
    if (ArmedRecordingUI* armed = context_.armedRecording) {
        armed->endCameraPreview(false);
        armed->endEffectsPreview();
    }
    if (context_.tooltip)
        context_.tooltip->cancel();
    finishSession_ = nullptr;
    removeCursorRouting();
    grabRetry_.cancel();
    keyFallback_.cancel();
    grabRetryDeadline_.reset();
    context_.services.windowFocusGrab().release();
    focusedWindow_ = nullptr;
    // Views may be inside their own callback: they go once control is back in the loop.
    for (const Slot& slot : std::as_const(windows_))
        if (slot.window)
            retire(slot.window);
    windows_.clear();
    overlaysByDisplay_.clear();
    restoreChrome();
}

// --- Images arriving ---

void RegionScreenshotController::attachEarlyCapture(const CapturedDisplay& capture) {
    const auto id = ScreenshotWindowList::displayID(capture.screen);
    if (!id)
        return;
    ScreenshotOverlayView* view = overlaysByDisplay_.value(*id);
    if (!view)
        return;
    view->attachFrozen(capture.image);
    if (Slot* slot = slotOf(view->window()))
        showIfFrozen(*slot);
    if (!focusedWindow())
        grantKeyFocus();
}

void RegionScreenshotController::attachCaptures(const QList<CapturedDisplay>& captures) {
    QSet<quint32> kept;
    for (const CapturedDisplay& capture : captures) {
        const auto id = ScreenshotWindowList::displayID(capture.screen);
        if (!id)
            continue;
        kept.insert(*id);
        ScreenshotOverlayView* view = overlaysByDisplay_.value(*id);
        if (!view)
            continue;
        view->attachFrozen(capture.image);
        if (Slot* slot = slotOf(view->window())) {
            slot->window->setSharingType(CaptureProcessVisibility::settledChromeSharingType());
            showIfFrozen(*slot);
        }
    }
    for (auto it = overlaysByDisplay_.cbegin(); it != overlaysByDisplay_.cend(); ++it) {
        if (kept.contains(it.key()))
            continue;
        if (it.value() && it.value()->hasFrozenBitmap()) {
            kept.insert(it.key());
            continue;
        }
        ScreenshotDiagnostics::log(
            QStringLiteral("display %1 failed to freeze — dropping its overlay").arg(it.key()));
        if (it.value())
            if (Slot* slot = slotOf(it.value()->window())) {
                OverlayWindow* window = slot->window;
                windows_.removeIf([window](const Slot& s) { return s.window == window; });
                window->hide();
                window->deleteLater();
            }
    }
    overlaysByDisplay_.removeIf([&kept](const auto& entry) { return !kept.contains(entry.key()); });
    if (windows_.size() < 2)
        removeCursorRouting();
}

void RegionScreenshotController::applyPreCaptured(const PreCapturedWindows& windows) {
    if (windows.images.isEmpty())
        return;
    for (const auto& view : std::as_const(overlaysByDisplay_)) {
        if (!view)
            continue;
        for (auto it = windows.images.cbegin(); it != windows.images.cend(); ++it)
            if (!view->windows().preCapturedWindowImages().contains(it.key()))
                view->windows().addPreCapturedImage(it.key(), it.value());
        for (auto it = windows.trims.cbegin(); it != windows.trims.cend(); ++it)
            view->windows().addPreCapturedTrim(it.key(), it.value());
        view->windows().tightenPickableWindows();
    }
    ScreenshotDiagnostics::log(
        QStringLiteral("pre-grabbed %1 window(s) off-thread: grab %2ms + trim %3ms (trimmed %4)")
            .arg(windows.images.size())
            .arg(windows.grabMS, 0, 'f', 0)
            .arg(windows.trimMS, 0, 'f', 0)
            .arg(windows.trims.size()));
}

PreCapturedWindows RegionScreenshotController::preGrabWindows(WindowServer& server,
                                                              const QList<WindowListEntry>& list,
                                                              qint64 ownPID, const QList<QRectF>& displays) {
    QElapsedTimer clock;
    clock.start();
    const QList<quint32> panels = ScreenshotWindowList::elevatedPanelWindowIDs(list, ownPID, displays);
    QList<quint32> ids = panels;
    if (const auto front = ScreenshotWindowList::topmostWindowID(list, ownPID))
        ids.append(*front);
    PreCapturedWindows result;
    result.images = ScreenshotWindowList::captureWindowsConcurrently(
        server, ids, ScreenshotWindowList::WindowImageSource::ownPixmapOnly);
    result.grabMS = double(clock.nsecsElapsed()) / 1e6;
    QHash<quint32, QImage> toTrim;
    for (quint32 id : panels)
        if (result.images.contains(id))
            toTrim.insert(id, result.images.value(id));
    result.trims = WindowImageTrimmer::trims(toTrim);
    result.trimMS = double(clock.nsecsElapsed()) / 1e6 - result.grabMS;
    return result;
}

// --- Our chrome ---

bool RegionScreenshotController::hideChromeForCapture() {
    const QList<QWidget*> visible = context_.chrome.visibleHiddenFromCapture();
    for (QWidget* window : visible) {
        hiddenChrome_.append(window);
        window->hide();
    }
    return !visible.isEmpty();
}

void RegionScreenshotController::restoreChrome() {
    const auto hidden = std::exchange(hiddenChrome_, {});
    for (const QPointer<QWidget>& window : hidden)
        if (window)
            window->show();
}

// --- Windows kept between sessions ---

OverlayWindow* RegionScreenshotController::overlayWindow(QScreen* screen, ScreenshotOverlayView* content) {
    pruneSpareWindows();
    for (qsizetype i = 0; i < spareWindows_.size(); ++i) {
        OverlayWindow* spare = spareWindows_[i];
        if (!spare->isReusableOn(screen))
            continue;
        spareWindows_.removeAt(i);
        spare->setContent(content);
        return spare;
    }
    return new OverlayWindow(screen, content);
}

void RegionScreenshotController::pruneSpareWindows() {
    spareWindows_.removeIf([](const QPointer<OverlayWindow>& spare) {
        if (!spare)
            return true;
        // Its screen went or changed its rectangle: a new window fits it better.
        if (!spare->isReusableOn(spare->overlayScreen())) {
            spare->deleteLater();
            return true;
        }
        return false;
    });
}

void RegionScreenshotController::prepareWindows() {
    if (!windows_.isEmpty())
        return;
    pruneSpareWindows();
    for (QScreen* screen : QGuiApplication::screens()) {
        const bool spared = std::any_of(
            spareWindows_.cbegin(), spareWindows_.cend(),
            [screen](const QPointer<OverlayWindow>& spare) { return spare->overlayScreen() == screen; });
        if (spared)
            continue;
        auto* window = new OverlayWindow(screen, nullptr);
        // Paints its buffer once, unseen, so that its pages are the process's before the
        // first session's full paint writes them.
        if (QBackingStore* store = window->backingStore()) {
            const QRect all(QPoint(), window->size());
            store->resize(all.size());
            store->beginPaint(QRegion(all));
            if (QPaintDevice* device = store->paintDevice()) {
                QPainter painter(device);
                painter.fillRect(all, Qt::black);
            }
            store->endPaint();
        }
        spareWindows_.append(window);
    }
}

void RegionScreenshotController::retire(OverlayWindow* window) {
    window->hide();
    if (QWidget* content = window->takeContent())
        content->deleteLater();
    const bool screenHasSpare = std::any_of(
        spareWindows_.cbegin(), spareWindows_.cend(), [window](const QPointer<OverlayWindow>& spare) {
            return spare && spare->overlayScreen() == window->overlayScreen();
        });
    if (screenHasSpare || !window->overlayScreen())
        window->deleteLater();
    else
        spareWindows_.append(window);
}

// --- Lookups ---

RegionScreenshotController::Slot* RegionScreenshotController::slotOf(const QWidget* window) {
    if (!window)
        return nullptr;
    for (Slot& slot : windows_)
        if (slot.window == window)
            return &slot;
    return nullptr;
}

const RegionScreenshotController::Slot*
RegionScreenshotController::slotContaining(const QPointF& point) const {
    for (const Slot& slot : windows_)
        if (slot.window && frameContains(slot.frame, point))
            return &slot;
    return nullptr;
}

QPointF RegionScreenshotController::pointer() const {
    return capturer_->displays().pointerLocation();
}
