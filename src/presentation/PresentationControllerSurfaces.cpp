// The presented displays and their surfaces: which screens are covered, building, keeping
// and removing surfaces, whether they take the pointer, and following the display arrangement.
#include "editor/live/LiveAnnotationCanvasView.h"
#include "presentation/PresentationController.h"
#include "presentation/PresentationEffectsCoordinator.h"
#include "presentation/PresentationFrameIndicator.h"
#include "presentation/PresentationSurface.h"
#include "presentation/PresentationToolbar.h"
#include "shared/presentation/PresentationLayout.h"
#include "shared/presentation/PresentationPreferences.h"
#include "shared/ui/FocusableOverlayPanel.h"
#include "shared/ui/LiveBackdropView.h"

#include <QPointer>

namespace Prefs = PresentationPreferences;

namespace {

// A point on the right or top edge belongs to the neighbour beyond it.
bool frameHolds(const QRectF& frame, const QPointF& point) {
    const QRectF f = frame.normalized();
    return point.x() >= f.x() && point.x() < f.x() + f.width() && point.y() >= f.y() &&
           point.y() < f.y() + f.height();
}

} // namespace

std::optional<ScreenDescription> PresentationController::pointerScreen() const {
    const QList<ScreenDescription> screens = services_.screens.screens();
    const QPointF pointer = services_.screens.pointerLocation();
    for (const ScreenDescription& screen : screens)
        if (frameHolds(screen.frame, pointer))
            return screen;
    // The system lists the main display first.
    if (!screens.isEmpty())
        return screens.first();
    return std::nullopt;
}

std::optional<quint32> PresentationController::pointerDisplayID() const {
    const auto screen = pointerScreen();
    return screen ? screen->displayID : std::nullopt;
}

QList<ScreenDescription> PresentationController::presentedScreens() const {
    const QList<ScreenDescription> screens = services_.screens.screens();
    QList<uint32_t> available;
    for (const ScreenDescription& screen : screens)
        if (screen.displayID)
            available.append(*screen.displayID);
    const QList<uint32_t> chosen = PresentationLayout::displaysToPresent(
        Prefs::scope(services_.defaults), presentedDisplayID_, pointerDisplayID(), available);
    QList<ScreenDescription> presented;
    for (const ScreenDescription& screen : screens)
        if (screen.displayID && chosen.contains(*screen.displayID))
            presented.append(screen);
    return presented;
}

LiveAnnotationCanvasView* PresentationController::canvasWithPointer() const {
    const QPointF pointer = services_.screens.pointerLocation();
    const QList<PresentationSurface*> surfaces = orderedSurfaces();
    for (PresentationSurface* surface : surfaces)
        if (frameHolds(surface->frame(), pointer))
            return surface->canvas();
    return surfaces.isEmpty() ? nullptr : surfaces.first()->canvas();
}

void PresentationController::rebuildSurfaces() {
    std::map<quint32, std::unique_ptr<PresentationSurface>> kept;
    const PresentationSurface::Services surfaceServices{services_.screens, services_.windows, services_.focus,
                                                        services_.scheduler};
    for (const ScreenDescription& screen : presentedScreens()) {
        const quint32 id = *screen.displayID;
        if (kept.count(id))
            continue;
        if (auto it = surfaces_.find(id); it != surfaces_.end()) {
            // Kept with its ink; a new frame resizes it and fits the ink.
            it->second->setFrame(screen.frame);
            if (PresentationFrameIndicator* frame = frameIndicator(id))
                frame->setFrame(screen.frame);
            kept[id] = std::move(it->second);
            surfaces_.erase(it);
            continue;
        }
        auto surface = std::make_unique<PresentationSurface>(surfaceServices, screen, id);
        frames_[id] = std::make_unique<PresentationFrameIndicator>(
            PresentationFrameIndicator::Services{services_.screens, services_.windows, services_.focus,
                                                 services_.scheduler, services_.chrome},
            screen);
        LiveAnnotationCanvasView* canvas = surface->canvas();
        canvas->setSelectionRequiresCommand(true);
        canvas->setContextMenuHost(this, this);
        const QPointer<PresentationController> self(this);
        canvas->onTextEditingChange = [self] {
            if (self)
                self->applyInteractivity();
        };
        canvas->onDocumentChange = [self] {
            if (self)
                self->refreshHasInk();
        };
        effects().adopt(*surface);
        kept[id] = std::move(surface);
    }
    // What is left is no longer presented: its ink goes with it.
    for (const auto& [id, surface] : surfaces_) {
        tearDown(*surface);
        if (auto frame = frames_.find(id); frame != frames_.end()) {
            close(*frame->second);
            frames_.erase(frame);
        }
    }
    surfaces_ = std::move(kept);
    for (const auto& [id, frame] : frames_)
        frame->setVisible(isDrawing(mode_));

    applyCanvasSettings();
    applyBackdrop(toolbarModel_.backdrop());
    const bool interactive = isInteractive();
    for (PresentationSurface* surface : orderedSurfaces())
        LiveInkInput::applyInteractivity(*surface->panel(), *surface->canvas(), interactive);
    // New surfaces must not cover the toolbar.
    if (toolbar_)
        toolbar_->showInFront();
}

void PresentationController::applyCanvasSettings() {
    const int lifetime = Prefs::inkLifetime(services_.defaults);
    for (PresentationSurface* surface : orderedSurfaces()) {
        LiveAnnotationCanvasView* canvas = surface->canvas();
        canvas->setTool(toolbarModel_.tool());
        canvas->setColor(toolbarModel_.color());
        canvas->setElementLifetime(lifetime);
        canvas->setFontSize(fontSize);
    }
}

bool PresentationController::isInteractive() const {
    // An open text field keeps taking clicks and keys until it closes, whatever the mode.
    return input_.isInteractive();
}

void PresentationController::applyInteractivity() {
    if (!isActive_)
        return;
    const bool interactive = isInteractive();
    for (PresentationSurface* surface : orderedSurfaces()) {
        FocusableOverlayPanel* panel = surface->panel();
        LiveInkInput::applyInteractivity(*panel, *surface->canvas(), interactive);
        if (interactive) {
            panel->setTakesFocus(true);
            panel->setCursor(Qt::CrossCursor);
        } else {
            // Keys stop reaching the surface.
            panel->setTakesFocus(false);
            panel->releaseFocus();
            panel->setCursor(Qt::ArrowCursor);
        }
    }
    // The frames follow the mode alone: a text field kept open in pass-through shows none.
    for (const auto& [id, frame] : frames_)
        frame->setVisible(isDrawing(mode_));
    if (toolbar_)
        toolbar_->showInFront();
}

void PresentationController::applyBackdrop(LiveAnnotationBackdrop backdrop) {
    for (PresentationSurface* surface : orderedSurfaces())
        surface->backdrop()->apply(backdrop);
}

void PresentationController::startObservingScreens() {
    if (screenObserver_)
        return;
    screenObserver_ = std::make_unique<QObject>();
    const QPointer<PresentationController> self(this);
    services_.screens.observeChanges(screenObserver_.get(), [self] {
        if (self)
            self->screensDidChange();
    });
}

void PresentationController::stopObservingScreens() {
    screenObserver_.reset();
}

void PresentationController::screensDidChange() {
    if (!isActive_)
        return;
    rebuildSurfaces();
    effects().refresh();
    replaceMagnifier();
    refitToolbar();
    keepToolbarOnPresentedScreens();
    refreshHasInk();
    announceChange();
}
