// Presenting the overlays of a region capture session: one on every screen, wired to report
// the session's outcome, and the windows kept between sessions.
#include "capture/screenshot/RegionScreenshotController.h"

#include "capture/screenshot/ArmedRecordingUI.h"
#include "capture/screenshot/OverlayWindow.h"
#include "capture/screenshot/OverlayWindowList.h"
#include "capture/screenshot/OverlayWindowPicking.h"
#include "capture/screenshot/ScreenshotOverlayView.h"
#include "platform/CaptureDisplays.h"
#include "platform/PlatformServices.h"
#include "platform/Screens.h"
#include "platform/SystemSound.h"
#include "screen/DisplayCapturing.h"
#include "screen/ScreenshotWindowList.h"
#include "shared/ui/CaptureProcessVisibility.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>

namespace {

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
