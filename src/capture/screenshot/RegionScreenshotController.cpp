#include "capture/screenshot/RegionScreenshotController.h"

#include "annotation/AnnotationDocument.h"
#include "annotation/render/AnnotationRenderer.h"
#include "capture/screenshot/ArmedRecordingUI.h"
#include "capture/screenshot/OverlayElementMode.h"
#include "capture/screenshot/OverlayWindow.h"
#include "capture/screenshot/OverlayWindowPicking.h"
#include "capture/screenshot/ScreenRecordingPermission.h"
#include "capture/screenshot/ScreenshotOverlayView.h"
#include "platform/CaptureDisplays.h"
#include "platform/PlatformServices.h"
#include "platform/Screens.h"
#include "platform/SystemSound.h"
#include "platform/WindowFocusGrab.h"
#include "screen/CaptureChromeRegistry.h"
#include "screen/DisplayCapturing.h"
#include "screen/ScreenshotDiagnostics.h"
#include "shared/localization/Localization.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/ScreenshotToast.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>

namespace {

// Edges included on the low side, excluded on the high side.
bool frameContains(const QRectF& frame, const QPointF& point) {
    return point.x() >= frame.left() && point.x() < frame.right() && point.y() >= frame.top() &&
           point.y() < frame.bottom();
}

bool isModifierKey(int key) {
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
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
    // Our chrome (the cards of earlier captures) is out of the picture, as in a session.
    QPointer<RegionScreenshotController> self(this);
    context_.chrome.whenChromeHidden(context_.services.windowServer(),
                                     [self, onResult](std::shared_ptr<CaptureChromeHold> hold) {
                                         if (!self) {
                                             onResult(AnnotationResult::cancelled(), std::nullopt);
                                             return;
                                         }
                                         self->grabFullScreen(onResult, std::move(hold));
                                     });
}

void RegionScreenshotController::grabFullScreen(const ResultHandler& onResult,
                                                std::shared_ptr<CaptureChromeHold> chrome) {
    // The reply may come after this controller ended; the sound is kept for it.
    const auto sound = context_.services.backend<SystemSound>();
    // The flatten copies the whole display (at 4K a wait on all cores): it runs on a thread of
    // its own, not the pool, whose threads its copy waits for, and only the report comes
    // back to the main loop.
    const QPointer<QCoreApplication> app(QCoreApplication::instance());
    capturer_->captureScreenUnderCursor().then(
        QCoreApplication::instance(),
        [onResult, sound, app, chrome](std::optional<CapturedDisplay> captured) {
            // The display is in: our chrome comes back at once.
            chrome->release();
            if (!captured) {
                sound->beep();
                onResult(AnnotationResult::cancelled(), std::nullopt);
                return;
            }
            QThread* worker = QThread::create([onResult, sound, app, captured = std::move(*captured)] {
                const QImage image =
                    AnnotationRenderer::render(AnnotationDocument(captured.image, captured.scale));
                if (!app)
                    return;
                const QRectF frame = captured.screen.frame;
                QMetaObject::invokeMethod(
                    app.data(),
                    [onResult, sound, image, frame] {
                        if (!image.isNull()) {
                            onResult(AnnotationResult::finished(image, AnnotationAction::copy), frame);
                            return;
                        }
                        sound->beep();
                        onResult(AnnotationResult::cancelled(), std::nullopt);
                    },
                    Qt::QueuedConnection);
            });
            QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
            worker->start();
        });
}

void RegionScreenshotController::presentPermissionGuidance() {
    ScreenRecordingPermission::presentGuidanceAlert(context_.services.modalAlert(),
                                                    context_.services.privacyAccess());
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
        // A grant that comes late (a busy machine, a retry) finds the editor open: its canvas
        // keeps the focus it was given, so that its keys reach it.
        if (slot->view && !slot->view->isAncestorOf(slot->view->focusWidget()))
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
    showFailureToast(L(QStringLiteral("screenshot.focus.failed")));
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

void RegionScreenshotController::showFailureToast(const QString& text) {
    ScreenshotToast::show(text, failureToastSeconds);
}
