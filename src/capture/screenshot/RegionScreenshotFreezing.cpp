// Freezing the displays and grabbing the windows of a region capture session: the paths that
// start one, the frozen images as they land, and our chrome kept out of the grabs.
#include "capture/screenshot/RegionScreenshotController.h"

#include "capture/screenshot/MainThreadWaker.h"
#include "capture/screenshot/OverlayWindow.h"
#include "capture/screenshot/OverlayWindowList.h"
#include "capture/screenshot/OverlayWindowPicking.h"
#include "capture/screenshot/RunLoopStallProbe.h"
#include "capture/screenshot/ScreenRecordingPermission.h"
#include "capture/screenshot/ScreenshotOverlayView.h"
#include "capture/screenshot/WindowPicking.h"
#include "platform/CaptureDisplays.h"
#include "platform/PlatformServices.h"
#include "platform/Screens.h"
#include "platform/SystemSound.h"
#include "screen/CaptureChromeRegistry.h"
#include "screen/DisplayCapturing.h"
#include "screen/DisplaySpanningOverlays.h"
#include "screen/ScreenshotDiagnostics.h"
#include "screen/ScreenshotWindowList.h"
#include "shared/localization/Localization.h"
#include "shared/ui/CaptureProcessVisibility.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

namespace {

double millisecondsSince(const Scheduler& scheduler, double start) {
    return (scheduler.now() - start) * 1000;
}

// The display a pointer is on, bottom-left origin: the top edge belongs to it, the bottom not.
bool screenContainsPointer(const QRectF& frame, const QPointF& point) {
    return point.x() >= frame.left() && point.x() < frame.right() && point.y() > frame.top() &&
           point.y() <= frame.bottom();
}

qint64 ownPID() {
    return QCoreApplication::applicationPid();
}

QHash<quint32, CapturedDisplay> byDisplay(const QList<CapturedDisplay>& captures) {
    QHash<quint32, CapturedDisplay> result;
    for (const CapturedDisplay& capture : captures)
        if (const auto id = ScreenshotWindowList::displayID(capture.screen))
            result.insert(*id, capture);
    return result;
}
} // namespace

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
    // Our chrome that must not show in captures goes before anything is grabbed, and stays
    // away until the displays have landed.
    waitingForRepaint_ = true;
    QPointer<RegionScreenshotController> self(this);
    context_.chrome.whenChromeHidden(context_.services.windowServer(),
                                     [self, mode, handlers, list](std::shared_ptr<CaptureChromeHold> hold) {
                                         if (!self)
                                             return;
                                         self->waitingForRepaint_ = false;
                                         self->chromeHold_ = std::move(hold);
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
                        view->windowList().addPreCapturedImage(it.key(), it.value());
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
    showFailureToast(L(QStringLiteral("screenshot.freeze.failed")));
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
            if (!view->windowList().preCapturedWindowImages().contains(it.key()))
                view->windowList().addPreCapturedImage(it.key(), it.value());
        for (auto it = windows.trims.cbegin(); it != windows.trims.cend(); ++it)
            view->windowList().addPreCapturedTrim(it.key(), it.value());
        view->windowList().tightenPickableWindows();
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

void RegionScreenshotController::restoreChrome() {
    if (const auto hold = std::exchange(chromeHold_, nullptr))
        hold->release();
}
