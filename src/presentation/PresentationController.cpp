#include "presentation/PresentationController.h"

#include "editor/live/LiveAnnotationCanvasView.h"
#include "editor/live/LiveAnnotationToolbarModel.h"
#include "editor/live/LiveContextMenuPresenter.h"
#include "platform/NotificationCenter.h"
#include "presentation/PresentationEffectsCoordinator.h"
#include "presentation/PresentationFrameIndicator.h"
#include "presentation/PresentationMagnifier.h"
#include "presentation/PresentationSurface.h"
#include "presentation/PresentationToolbar.h"
#include "shared/presentation/PresentationPreferences.h"
#include "shared/ui/FocusableOverlayPanel.h"
#include "shared/ui/LiveAnnotationBackdrop.h"

#include <limits>

namespace Prefs = PresentationPreferences;

PresentationController::PresentationController(const Services& services, QObject* parent)
    : QObject(parent), services_(services), toolMemory_(services.scheduler),
      input_(*this, {services.keys, services.clipboard, &services.pointers},
             LiveInkInput::Settings::presenting()) {
    // Flicking through tools stores only the one that stays; the eraser never.
    toolMemory_.onRemember = [&defaults = services_.defaults](LiveAnnotationTool tool) {
        if (tool != LiveAnnotationTool::eraser)
            Prefs::setLastTool(tool, defaults);
    };
}

PresentationController::~PresentationController() {
    // The shell that listens is going too.
    onStateChange = nullptr;
    stop();
    // The deferred deletions may never run at teardown; the services the panels use go next.
    for (const QPointer<FocusableOverlayPanel>& panel : std::as_const(retiring_))
        delete panel.data();
}

void PresentationController::start(std::optional<bool> annotating) {
    if (isActive_) {
        if (annotating.value_or(false))
            setMode(LiveDrawing::latched);
        return;
    }
    isActive_ = true;
    PreferencesStore& defaults = services_.defaults;
    toolbarModel_.setBackdrop(Prefs::backdrop(defaults));
    toolbarModel_.setMagnifier(Prefs::magnifierEnabled(defaults));
    toolMemory_.restore(Prefs::lastTool(defaults));
    toolbarModel_.setTool(toolMemory_.saved());
    toolbarModel_.setColor(Prefs::lastColor(defaults));
    mode_ = annotating.value_or(Prefs::startsAnnotating(defaults)) ? LiveDrawing::latched : LiveDrawing::off;
    toolbarModel_.setMode(mode_);
    presentedDisplayID_ =
        Prefs::scope(defaults) == PresentationScope::currentScreen ? pointerDisplayID() : std::nullopt;
    rebuildSurfaces();
    if (surfaces_.empty()) {
        // No display to present on: nothing started, nothing to announce.
        isActive_ = false;
        mode_ = LiveDrawing::off;
        return;
    }
    showToolbar();
    refreshEffects();
    input_.startMonitors();
    startObservingScreens();
    if (Prefs::magnifierEnabled(defaults))
        setMagnifier(true, true);
    applyInteractivity();
    refreshHasInk();
    announceChange();
}

void PresentationController::stop() {
    if (!isActive_)
        return;
    isActive_ = false;
    mode_ = LiveDrawing::off;
    input_.stopMonitors();
    stopObservingScreens();
    // A tool chosen in the last moments is not remembered.
    toolMemory_.cancel();
    effects().stop();
    // The lens closes; the stored choice stays for the next start.
    setMagnifier(false, false);
    closeToolbar();
    const auto frames = std::move(frames_);
    frames_.clear();
    for (const auto& [id, frame] : frames)
        close(*frame);
    // A canvas's menu may still be on the stack: each panel goes once the event loop is back.
    const auto surfaces = std::move(surfaces_);
    surfaces_.clear();
    for (const auto& [id, surface] : surfaces)
        tearDown(*surface);
    presentedDisplayID_.reset();
    refreshHasInk();
    announceChange();
}

void PresentationController::toggle() {
    if (isActive_)
        stop();
    else
        start(std::nullopt);
}

void PresentationController::toggleAnnotate() {
    if (!isActive_) {
        start(true);
        return;
    }
    setMode(mode_ == LiveDrawing::off ? LiveDrawing::latched : LiveDrawing::off);
}

void PresentationController::setExitHotkeyName(const std::optional<QString>& name) {
    exitHotkeyName_ = name;
    toolbarModel_.setExitHotkey(name);
}

QString PresentationController::menuTitleKey() const {
    return isActive_ ? QStringLiteral("menu.presentStop") : QStringLiteral("menu.present");
}

void PresentationController::setMode(LiveDrawing mode) {
    if (!isActive_ || mode == mode_)
        return;
    mode_ = mode;
    if (mode == LiveDrawing::off)
        for (PresentationSurface* surface : orderedSurfaces())
            surface->canvas()->clearSelection();
    applyInteractivity();
    toolbarModel_.setMode(mode);
    refreshHasInk();
    announceChange();
}

void PresentationController::setScope(PresentationScope scope) {
    Prefs::setScope(scope, services_.defaults);
    if (!isActive_)
        return;
    presentedDisplayID_ = scope == PresentationScope::currentScreen ? pointerDisplayID() : std::nullopt;
    rebuildSurfaces();
    effects().refresh();
    replaceMagnifier();
    keepToolbarOnPresentedScreens();
    refreshHasInk();
    announceChange();
}

void PresentationController::toggleScope() {
    setScope(Prefs::scope(services_.defaults) == PresentationScope::currentScreen
                 ? PresentationScope::allScreens
                 : PresentationScope::currentScreen);
}

void PresentationController::setBackdrop(LiveAnnotationBackdrop backdrop) {
    Prefs::setBackdrop(backdrop, services_.defaults);
    toolbarModel_.setBackdrop(backdrop);
    applyBackdrop(isActive_ ? backdrop : LiveAnnotationBackdrop::none);
}

void PresentationController::setMagnifier(bool on, bool persist) {
    if (persist)
        Prefs::setMagnifierEnabled(on, services_.defaults);
    toolbarModel_.setMagnifier(on);
    if (on) {
        if (magnifier_)
            return;
        magnifier_ = std::make_unique<PresentationMagnifier>(PresentationMagnifier::Services{
            services_.screens, services_.windows, services_.focus, services_.scheduler, services_.defaults,
            pixels_ ? &pixels_->displays : nullptr, pixels_ ? &pixels_->windowServer : nullptr});
        magnifier_->start();
    } else if (magnifier_) {
        magnifier_->stop();
        magnifier_.reset();
    }
    refreshHasInk();
    announceChange();
}

void PresentationController::settingsDidChange() {
    if (!isActive_)
        return;
    applyCanvasSettings();
    refreshEffects();
    if (magnifier_)
        magnifier_->setZoom(Prefs::magnifierZoom(services_.defaults));
}

QList<quint32> PresentationController::overlayWindowIDs() const {
    QList<quint32> ids;
    for (PresentationSurface* surface : orderedSurfaces()) {
        const WId id = surface->panel()->winId();
        if (id <= std::numeric_limits<quint32>::max())
            ids.append(quint32(id));
    }
    if (magnifier_)
        if (const auto lens = magnifier_->lensWindowID())
            ids.append(*lens);
    return ids;
}

QList<PresentationSurface*> PresentationController::orderedSurfaces() const {
    QList<PresentationSurface*> ordered;
    for (const auto& [id, surface] : surfaces_)
        ordered.append(surface.get());
    return ordered;
}

PresentationSurface* PresentationController::surface(quint32 displayID) const {
    const auto it = surfaces_.find(displayID);
    return it == surfaces_.end() ? nullptr : it->second.get();
}

void PresentationController::tearDown(PresentationSurface& surface) {
    retire(surface.tearDown());
}

void PresentationController::close(PresentationFrameIndicator& frame) {
    retire(frame.close());
}

void PresentationController::retire(FocusableOverlayPanel* panel) {
    retiring_.removeIf([](const QPointer<FocusableOverlayPanel>& p) { return p.isNull(); });
    if (panel)
        retiring_.append(panel);
}

PresentationFrameIndicator* PresentationController::frameIndicator(quint32 displayID) const {
    const auto it = frames_.find(displayID);
    return it == frames_.end() ? nullptr : it->second.get();
}

void PresentationController::refreshHasInk() {
    bool hasInk = false;
    for (PresentationSurface* surface : orderedSurfaces())
        hasInk = hasInk || surface->canvas()->hasStrokes();
    toolbarModel_.setHasInk(hasInk);
}

void PresentationController::announceChange() {
    if (onStateChange)
        onStateChange();
    services_.notifications.post(didChangeNotification);
}

void PresentationController::applyTool(LiveAnnotationTool tool) {
    toolbarModel_.setTool(tool);
    for (PresentationSurface* surface : orderedSurfaces())
        surface->canvas()->setTool(tool);
    toolMemory_.choose(tool);
}

void PresentationController::selectTool(LiveAnnotationTool tool) {
    applyTool(tool);
    if (mode_ == LiveDrawing::off)
        setMode(LiveDrawing::latched);
}

void PresentationController::selectColor(const RGBAColor& color) {
    toolbarModel_.setColor(color);
    Prefs::setLastColor(color, services_.defaults);
    for (PresentationSurface* surface : orderedSurfaces())
        surface->canvas()->setColor(color);
}

void PresentationController::cycleColor(bool backward) {
    // The bar offers the live drawing palette.
    if (const std::optional<RGBAColor> next =
            LiveAnnotationToolbarModel::cycledColor(toolbarModel_.color(), backward))
        selectColor(*next);
}

void PresentationController::cycleBackdrop() {
    setBackdrop(LiveAnnotationBackdrops::nextInCycle(toolbarModel_.backdrop()));
}

void PresentationController::toggleMagnifier() {
    setMagnifier(!magnifier_, true);
}

void PresentationController::undo() {
    if (LiveAnnotationCanvasView* canvas = canvasWithPointer())
        canvas->undo();
    refreshHasInk();
}

void PresentationController::redo() {
    if (LiveAnnotationCanvasView* canvas = canvasWithPointer())
        canvas->redo();
    refreshHasInk();
}

void PresentationController::clearAll() {
    for (PresentationSurface* surface : orderedSurfaces())
        surface->canvas()->clear();
    applyTool(toolMemory_.toolAfterClearing());
    refreshHasInk();
}

void PresentationController::replaceMagnifier() {
    if (!magnifier_)
        return;
    // The next grab reads the displays again.
    magnifier_->resetCacheStamp();
    magnifier_->replace();
}
