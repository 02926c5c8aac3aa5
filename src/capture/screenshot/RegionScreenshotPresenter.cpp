// The overlays of a region capture session: one on every screen, the images attached as they
// land, focus and grabs, the pointer routed across screens, the windows kept between sessions,
// and the session's one report.
#include "capture/screenshot/RegionScreenshotPresenter.h"

#include "capture/screenshot/ArmedRecordingUI.h"
#include "capture/screenshot/OverlayElementMode.h"
#include "capture/screenshot/OverlayWindow.h"
#include "capture/screenshot/OverlayWindowList.h"
#include "capture/screenshot/OverlayWindowPicking.h"
#include "capture/screenshot/RegionScreenshotFreezer.h"
#include "capture/screenshot/ScreenshotOverlayView.h"
#include "platform/CaptureDisplays.h"
#include "platform/PlatformServices.h"
#include "platform/Screens.h"
#include "platform/SystemSound.h"
#include "platform/WindowFocusGrab.h"
#include "screen/ScreenshotDiagnostics.h"
#include "screen/ScreenshotWindowList.h"
#include "shared/localization/Localization.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/CaptureProcessVisibility.h"
#include "shared/ui/ScreenshotToast.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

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

} // namespace

RegionScreenshotPresenter::RegionScreenshotPresenter(const CaptureContext& context, CaptureDisplays& displays,
                                                     std::function<void()> onClosed, QObject* parent)
    : QObject(parent), context_(context), displays_(displays), onClosed_(std::move(onClosed)) {}

RegionScreenshotPresenter::~RegionScreenshotPresenter() {
    removeCursorRouting();
    grabRetry_.cancel();
    focusFallback_.cancel();
    for (const Slot& slot : std::as_const(windows_))
        delete slot.window.data();
    for (const QPointer<OverlayWindow>& spare : std::as_const(spareWindows_))
        delete spare.data();
}

QList<OverlayWindow*> RegionScreenshotPresenter::windows() const {
    QList<OverlayWindow*> result;
    for (const Slot& slot : windows_)
        if (slot.window)
            result.append(slot.window);
    return result;
}

QHash<quint32, ScreenshotOverlayView*> RegionScreenshotPresenter::overlaysByDisplay() const {
    QHash<quint32, ScreenshotOverlayView*> result;
    for (auto it = overlaysByDisplay_.cbegin(); it != overlaysByDisplay_.cend(); ++it)
        if (it.value())
            result.insert(it.key(), it.value());
    return result;
}

OverlayWindow* RegionScreenshotPresenter::focusedWindow() const {
    if (!focusedWindow_ || context_.services.windowFocusGrab().holder() != focusedWindow_->windowNumber())
        return nullptr;
    return focusedWindow_;
}

// --- Presenting ---

void RegionScreenshotPresenter::present(Mode mode, const QHash<quint32, CapturedDisplay>& preFrozen,
                                        bool menuPath, const QHash<quint32, QImage>& preCapturedWindows,
                                        const QHash<quint32, TrimmedWindowImage>& preCapturedTrims,
                                        const QList<WindowListEntry>& list, ReportHandler onReport) {
    if (!windows_.isEmpty())
        return;
    sessionFinished_ = false;
    ++sessionGeneration_;
    overlaysByDisplay_.clear();
    grabRetryDeadline_.reset();
    onReport_ = std::move(onReport);

    const QList<CaptureScreen> captureScreens = displays_.screens();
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
        view->windowList().setPreCaptured(preCapturedWindows, preCapturedTrims);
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
        wireReports(view, window);

        Slot slot{window, view, id,
                  described ? described->frame
                            : context_.services.screens().fromQt(QRectF(screen->geometry()))};
        windows_.append(slot);
        if (id)
            overlaysByDisplay_.insert(*id, view);
    }

    for (const auto& view : std::as_const(overlaysByDisplay_))
        if (view)
            view->windowList().snapshotOnScreenWindows(list);

    const QPointF mouse = pointer();
    const Slot* pointerSlot = slotContaining(mouse);
    if (pointerSlot && pointerSlot->view)
        pointerSlot->view->windows().seedInitialHover();

    for (Slot& slot : windows_)
        showIfFrozen(slot);
    if (menuPath) {
        OverlayWindow* key = pointerSlot ? pointerSlot->window.data() : windows_.first().window.data();
        if (key)
            requestFocus(key);
    }
    for (const Slot& slot : std::as_const(windows_))
        if (slot.view)
            slot.view->setFocus(Qt::OtherFocusReason);
    if (windows_.size() >= 2)
        installCursorRouting();
    if (windows_.isEmpty()) {
        // No screen to put an overlay on: the caller still hears the end of it.
        context_.services.systemSound().beep();
        cancel();
        return;
    }
    // A frozen overlay on screen takes the keys at once: until it holds them, what the
    // user types goes to the window beneath it.
    if (!menuPath)
        grantFocus();
}

void RegionScreenshotPresenter::report(const RegionScreenshotReport::Any& report, ReportHandler handler,
                                       const std::function<void()>& before) {
    if (sessionFinished_)
        return;
    sessionFinished_ = true;
    if (before)
        before();
    dismiss();
    if (handler)
        handler(report);
}

void RegionScreenshotPresenter::cancel() {
    // A session dismissed from outside reports nothing more.
    if (onReport_)
        report(RegionScreenshotReport::cancelled(), onReport_);
}

void RegionScreenshotPresenter::wireReports(ScreenshotOverlayView* view, OverlayWindow* window) {
    QPointer<RegionScreenshotPresenter> self(this);
    OverlayHandOff handOff = view->handOff();
    // The view's report is told to the session that made the view.
    handOff.report = [self, handler = onReport_,
                      armed = context_.armedRecording](const RegionScreenshotReport::Any& told) {
        if (!self)
            return;
        self->report(told, handler, [armed, &told] {
            // Closing the overlays must leave the camera preview to the recording.
            if (armed && std::holds_alternative<RegionScreenshotReport::RecordStart>(told))
                armed->handOffCameraPreview();
        });
    };
    view->setHandOff(std::move(handOff));
    QPointer<OverlayWindow> weakWindow(window);
    connect(view, &ScreenshotOverlayView::annotationBegan, this,
            [this, weakWindow] { keepOnly(weakWindow); });
}

void RegionScreenshotPresenter::showIfFrozen(Slot& slot) {
    if (!slot.window || !slot.view || !slot.view->hasFrozenBitmap())
        return;
    if (!slot.window->isVisible())
        slot.window->show();
    slot.window->raise();
}

// --- Windows kept between sessions ---

OverlayWindow* RegionScreenshotPresenter::overlayWindow(QScreen* screen, ScreenshotOverlayView* content) {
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

void RegionScreenshotPresenter::pruneSpareWindows() {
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

void RegionScreenshotPresenter::prepareWindows() {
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

void RegionScreenshotPresenter::retire(OverlayWindow* window) {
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
// --- Images arriving ---

void RegionScreenshotPresenter::attachEarlyCapture(const CapturedDisplay& capture) {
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
        grantFocus();
}

void RegionScreenshotPresenter::attachCaptures(const QList<CapturedDisplay>& captures) {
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
    // An overlay on a screen no display was found for can never freeze.
    const auto neverFreezes = [](const Slot& slot) {
        return slot.window && !slot.displayID && !(slot.view && slot.view->hasFrozenBitmap());
    };
    for (const Slot& slot : std::as_const(windows_)) {
        if (!neverFreezes(slot))
            continue;
        QScreen* screen = slot.window->overlayScreen();
        ScreenshotDiagnostics::log(QStringLiteral("screen %1 has no display — dropping its overlay")
                                       .arg(screen ? screen->name() : QString()));
        slot.window->hide();
        slot.window->deleteLater();
    }
    windows_.removeIf(neverFreezes);
    if (windows_.size() < 2)
        removeCursorRouting();
}

void RegionScreenshotPresenter::applyPreCaptured(const PreCapturedWindows& windows) {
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

void RegionScreenshotPresenter::addPreCapturedImages(const QHash<quint32, QImage>& images) {
    for (const auto& view : std::as_const(overlaysByDisplay_))
        if (view)
            for (auto it = images.cbegin(); it != images.cend(); ++it)
                view->windowList().addPreCapturedImage(it.key(), it.value());
}

bool RegionScreenshotPresenter::anyFrozen() const {
    for (const auto& view : std::as_const(overlaysByDisplay_))
        if (view && view->hasFrozenBitmap())
            return true;
    return false;
}

// --- Focus ---

void RegionScreenshotPresenter::raiseAndFocus() {
    for (const Slot& slot : std::as_const(windows_))
        if (slot.window && slot.window->isVisible())
            slot.window->raise();
    grantFocus();
}

void RegionScreenshotPresenter::scheduleKeyFocusFallback(int generation) {
    QPointer<RegionScreenshotPresenter> self(this);
    focusFallback_ = context_.scheduler.schedule(focusFallbackSeconds, [self, generation] {
        if (!self || !self->isCurrent(generation) || self->windows_.isEmpty() || self->focusedWindow())
            return;
        ScreenshotDiagnostics::log(
            QStringLiteral("freeze still pending after 2s — granting key focus early"));
        self->grantFocus();
    });
}

void RegionScreenshotPresenter::grantFocus() {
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
    requestFocus(chosen);
}

void RegionScreenshotPresenter::requestFocus(OverlayWindow* window) {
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
        QPointer<RegionScreenshotPresenter> self(this);
        QPointer<OverlayWindow> weakWindow(window);
        const int gen = sessionGeneration_;
        grabRetry_ = scheduler.schedule(grabRetrySeconds, [self, weakWindow, gen] {
            if (self && weakWindow && self->isCurrent(gen))
                self->requestFocus(weakWindow);
        });
        return;
    }
    case WindowFocusGrab::Result::failed:
        break;
    }
    grabsFailed();
}

void RegionScreenshotPresenter::grabsFailed() {
    ScreenshotDiagnostics::log(QStringLiteral("keyboard and pointer grabs failed — cancelling the capture"));
    grabRetryDeadline_.reset();
    context_.services.systemSound().beep();
    cancel();
    showFailureToast(L(QStringLiteral("screenshot.focus.failed")));
}

// --- Pointer routing ---

void RegionScreenshotPresenter::installCursorRouting() {
    if (cursorRouting_ || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(this);
    cursorRouting_ = true;
}

void RegionScreenshotPresenter::removeCursorRouting() {
    if (cursorRouting_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    cursorRouting_ = false;
}

bool RegionScreenshotPresenter::eventFilter(QObject* watched, QEvent* event) {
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

void RegionScreenshotPresenter::routeCursorAcrossScreens(Qt::KeyboardModifiers modifiers) {
    if (windows_.size() < 2)
        return;
    const QPointF mouse = pointer();
    const bool command = ScreenshotOverlayView::commandHeld(modifiers);
    if (const Slot* under = slotContaining(mouse))
        if (under->window && under->view && under->view->hasFrozenBitmap() &&
            focusedWindow() != under->window)
            requestFocus(under->window);
    // requestFocus may end the session (grabs failing for good).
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

void RegionScreenshotPresenter::keepOnly(OverlayWindow* window) {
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
        requestFocus(window);
}

void RegionScreenshotPresenter::dismiss() {
    if (ArmedRecordingUI* armed = context_.armedRecording) {
        armed->endCameraPreview(false);
        armed->endEffectsPreview();
    }
    if (context_.tooltip)
        context_.tooltip->cancel();
    onReport_ = nullptr;
    removeCursorRouting();
    grabRetry_.cancel();
    focusFallback_.cancel();
    grabRetryDeadline_.reset();
    context_.services.windowFocusGrab().release();
    focusedWindow_ = nullptr;
    // Views may be inside their own callback: they go once control is back in the loop.
    for (const Slot& slot : std::as_const(windows_))
        if (slot.window)
            retire(slot.window);
    windows_.clear();
    overlaysByDisplay_.clear();
    onClosed_();
}

// --- Lookups ---

RegionScreenshotPresenter::Slot* RegionScreenshotPresenter::slotOf(const QWidget* window) {
    if (!window)
        return nullptr;
    for (Slot& slot : windows_)
        if (slot.window == window)
            return &slot;
    return nullptr;
}

const RegionScreenshotPresenter::Slot* RegionScreenshotPresenter::slotContaining(const QPointF& point) const {
    for (const Slot& slot : windows_)
        if (slot.window && frameContains(slot.frame, point))
            return &slot;
    return nullptr;
}

QPointF RegionScreenshotPresenter::pointer() const {
    return displays_.pointerLocation();
}

void RegionScreenshotPresenter::showFailureToast(const QString& text) {
    ScreenshotToast::show(text, failureToastSeconds);
}
