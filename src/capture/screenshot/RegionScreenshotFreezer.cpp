// Freezing the displays and grabbing the windows of a region capture session: the paths that
// start one, our chrome kept out of the grabs, and the display under the pointer taken whole.
#include "capture/screenshot/RegionScreenshotFreezer.h"

#include "annotation/AnnotationDocument.h"
#include "annotation/render/AnnotationRenderer.h"
#include "capture/screenshot/MainThreadWaker.h"
#include "capture/screenshot/RunLoopStallProbe.h"
#include "capture/screenshot/ScreenRecordingPermission.h"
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
#include <QPointer>
#include <QSet>
#include <QThread>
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

RegionScreenshotFreezer::RegionScreenshotFreezer(const CaptureContext& context,
                                                 std::unique_ptr<DisplayCapturing> capturer,
                                                 RegionScreenshotPresenter& presenter, QObject* parent)
    : QObject(parent), context_(context), capturer_(std::move(capturer)), presenter_(presenter) {}

RegionScreenshotFreezer::~RegionScreenshotFreezer() {
    landingDeadline_.cancel();
    restoreChrome();
}

// --- Starting a session ---

void RegionScreenshotFreezer::begin(Mode mode, ReportHandler onReport) {
    if (presenter_.isRunning() || waitingForRepaint_)
        return;
    if (!ScreenRecordingPermission::isGranted(context_.services.privacyAccess())) {
        ScreenRecordingPermission::request(context_.services.privacyAccess());
        presentPermissionGuidance();
        onReport(RegionScreenshotReport::cancelled());
        return;
    }
    MainThreadWaker::pump(wakeupSeconds, wakeupIntervalSeconds);

    QElapsedTimer listClock;
    listClock.start();
    const QList<WindowListEntry> list = context_.services.windowServer().windowList();
    if (listClock.elapsed() > 50)
        ScreenshotDiagnostics::log(QStringLiteral("window list fetch took %1ms").arg(listClock.elapsed()));

    if (ScreenshotWindowList::hasOpenMenu(list, ownPID()))
        beginOpenMenuPath(mode, onReport, list);
    else
        beginNormalPath(mode, onReport, list);
}

void RegionScreenshotFreezer::beginOpenMenuPath(Mode mode, const ReportHandler& onReport,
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
        onReport(RegionScreenshotReport::cancelled());
        return;
    }
    presenter_.present(mode, byDisplay(displays), true, images, trims, list, onReport);
}

void RegionScreenshotFreezer::beginNormalPath(Mode mode, const ReportHandler& onReport,
                                              const QList<WindowListEntry>& list) {
    // Our chrome that must not show in captures goes before anything is grabbed, and stays
    // away until the displays have landed.
    waitingForRepaint_ = true;
    QPointer<RegionScreenshotFreezer> self(this);
    context_.chrome.whenChromeHidden(context_.services.windowServer(),
                                     [self, mode, onReport, list](std::shared_ptr<CaptureChromeHold> hold) {
                                         if (!self)
                                             return;
                                         self->waitingForRepaint_ = false;
                                         self->chromeHold_ = std::move(hold);
                                         self->grabAndPresent(mode, onReport, list);
                                     });
}

void RegionScreenshotFreezer::grabAndPresent(Mode mode, const ReportHandler& onReport,
                                             const QList<WindowListEntry>& list) {
    Scheduler& scheduler = context_.scheduler;
    const double tStart = scheduler.now();
    RunLoopStallProbe::arm(tStart, wakeupSeconds);

    const QPointF mouse = capturer_->displays().pointerLocation();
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

    presenter_.present(mode, preFrozen, false, {}, {}, list, onReport);
    ScreenshotDiagnostics::log(
        QStringLiteral("overlays presented +%1ms").arg(millisecondsSince(scheduler, tStart), 0, 'f', 0));
    QMetaObject::invokeMethod(
        this,
        [clock = &scheduler, tStart] {
            ScreenshotDiagnostics::log(
                QStringLiteral("first main turn +%1ms").arg(millisecondsSince(*clock, tStart), 0, 'f', 0));
        },
        Qt::QueuedConnection);

    const int gen = presenter_.sessionGeneration();
    // Continuations run on the application object and check `self`: Qt 6.4 aborts a
    // continuation whose context object died before the work ended.
    QPointer<RegionScreenshotFreezer> self(this);
    if (earlyGrabStarted)
        earlyGrab.then(QCoreApplication::instance(), [self, gen](const QHash<quint32, QImage>& images) {
            if (self && self->presenter_.isCurrent(gen) && !images.isEmpty())
                self->presenter_.addPreCapturedImages(images);
        });
    if (pendingFreeze)
        pendingFreeze->onCompletion([self, gen](std::optional<CapturedDisplay> captured) {
            if (self && self->presenter_.isCurrent(gen) && captured)
                self->presenter_.attachEarlyCapture(*captured);
        });

    const double tFreeze = scheduler.now();
    const QList<QRectF> displayBounds = DisplaySpanningOverlays::activeDisplayBounds(capturer_->displays());
    QFuture<PreCapturedWindows> preGrab = QtConcurrent::run(
        [server, list, pid, displayBounds] { return preGrabWindows(*server, list, pid, displayBounds); });

    QMetaObject::invokeMethod(
        this,
        [self, gen, tStart, tFreeze, preGrab]() mutable {
            if (!self || !self->presenter_.isCurrent(gen))
                return;
            ScreenshotDiagnostics::log(
                QStringLiteral("freeze task started +%1ms")
                    .arg(millisecondsSince(self->context_.scheduler, tStart), 0, 'f', 0));
            QFuture<QList<CapturedDisplay>> all = self->capturer_->captureAllScreens();
            preGrab.then(QCoreApplication::instance(),
                         [self, gen, tFreeze, all](const PreCapturedWindows& windows) mutable {
                             if (!self || !self->presenter_.isCurrent(gen)) {
                                 all.cancel();
                                 return;
                             }
                             self->presenter_.applyPreCaptured(windows);
                             all.then(QCoreApplication::instance(),
                                      [self, gen, tFreeze](const QList<CapturedDisplay>& captures) {
                                          if (self && self->presenter_.isCurrent(gen))
                                              self->landCaptures(captures, tFreeze);
                                      });
                         });
        },
        Qt::QueuedConnection);

    presenter_.scheduleKeyFocusFallback(gen);
    scheduleLandingDeadline(gen);
}

void RegionScreenshotFreezer::scheduleLandingDeadline(int generation) {
    landingDeadline_.cancel();
    QPointer<RegionScreenshotFreezer> self(this);
    landingDeadline_ = context_.scheduler.schedule(landingDeadlineSeconds, [self, generation] {
        if (!self || !self->presenter_.isCurrent(generation) || self->presenter_.anyFrozen())
            return;
        ScreenshotDiagnostics::log(QStringLiteral("no display froze within %1s — ending the session")
                                       .arg(landingDeadlineSeconds, 0, 'f', 0));
        self->freezeFailed();
    });
}

void RegionScreenshotFreezer::landCaptures(const QList<CapturedDisplay>& captures, double freezeStart) {
    ScreenshotDiagnostics::log(QStringLiteral("freeze landed in %1ms displays=%2/%3")
                                   .arg(millisecondsSince(context_.scheduler, freezeStart), 0, 'f', 0)
                                   .arg(captures.size())
                                   .arg(QGuiApplication::screens().size()));
    presenter_.attachCaptures(captures);
    // Captures that match no overlay froze nothing: the session ends rather than wait.
    if (!presenter_.anyFrozen()) {
        freezeFailed();
        return;
    }
    landingDeadline_.cancel();
    // The chrome comes back beneath the overlays, as it stood before.
    restoreChrome();
    presenter_.raiseAndFocus();
}

void RegionScreenshotFreezer::freezeFailed() {
    context_.services.systemSound().beep();
    // Ends the session: the overlays close before the caller hears of it.
    presenter_.cancel();
    restoreChrome();
    RegionScreenshotPresenter::showFailureToast(L(QStringLiteral("screenshot.freeze.failed")));
}

void RegionScreenshotFreezer::captureFullScreen(ReportHandler onReport) {
    if (!ScreenRecordingPermission::isGranted(context_.services.privacyAccess())) {
        ScreenRecordingPermission::request(context_.services.privacyAccess());
        presentPermissionGuidance();
        onReport(RegionScreenshotReport::cancelled());
        return;
    }
    // Our chrome (the cards of earlier captures) is out of the picture, as in a session.
    QPointer<RegionScreenshotFreezer> self(this);
    context_.chrome.whenChromeHidden(context_.services.windowServer(),
                                     [self, onReport](std::shared_ptr<CaptureChromeHold> hold) {
                                         if (!self) {
                                             onReport(RegionScreenshotReport::cancelled());
                                             return;
                                         }
                                         self->grabFullScreen(onReport, std::move(hold));
                                     });
}

void RegionScreenshotFreezer::grabFullScreen(const ReportHandler& onReport,
                                             std::shared_ptr<CaptureChromeHold> chrome) {
    // The reply may come after this controller ended; the sound is kept for it.
    const auto sound = context_.services.backend<SystemSound>();
    // The flatten copies the whole display (at 4K a wait on all cores): it runs on a thread of
    // its own, not the pool, whose threads its copy waits for, and only the report comes
    // back to the main loop.
    const QPointer<QCoreApplication> app(QCoreApplication::instance());
    capturer_->captureScreenUnderCursor().then(
        QCoreApplication::instance(),
        [onReport, sound, app, chrome](std::optional<CapturedDisplay> captured) {
            // The display is in: our chrome comes back at once.
            chrome->release();
            if (!captured) {
                sound->beep();
                onReport(RegionScreenshotReport::cancelled());
                return;
            }
            QThread* worker = QThread::create([onReport, sound, app, captured = std::move(*captured)] {
                const QImage image =
                    AnnotationRenderer::render(AnnotationDocument(captured.image, captured.scale));
                if (!app)
                    return;
                const QRectF frame = captured.screen.frame;
                QMetaObject::invokeMethod(
                    app.data(),
                    [onReport, sound, image, frame] {
                        if (!image.isNull()) {
                            onReport(RegionScreenshotReport::Finished{
                                AnnotationResult::finished(image, AnnotationAction::copy), frame});
                            return;
                        }
                        sound->beep();
                        onReport(RegionScreenshotReport::cancelled());
                    },
                    Qt::QueuedConnection);
            });
            QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
            worker->start();
        });
}

void RegionScreenshotFreezer::presentPermissionGuidance() {
    ScreenRecordingPermission::presentGuidanceAlert(context_.services.modalAlert(),
                                                    context_.services.privacyAccess());
}

PreCapturedWindows RegionScreenshotFreezer::preGrabWindows(WindowServer& server,
                                                           const QList<WindowListEntry>& list, qint64 ownPID,
                                                           const QList<QRectF>& displays) {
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

void RegionScreenshotFreezer::restoreChrome() {
    if (const auto hold = std::exchange(chromeHold_, nullptr))
        hold->release();
}
