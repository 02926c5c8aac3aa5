#include "presentation/SingleSurfacePresentation.h"

#include "capture/live/KeyableOverlayPanel.h"
#include "capture/live/LiveAnnotationCanvasView.h"
#include "capture/live/LiveBackdropView.h"
#include "capture/live/LiveContextMenuPresenter.h"
#include "capture/live/LiveSpotlightView.h"
#include "platform/KeyboardMonitorToken.h"
#include "platform/Screens.h"
#include "platform/WindowServer.h"
#include "shared/hotkeys/LocalKeyboardMonitor.h"
#include "shared/presentation/PresentationPreferences.h"

namespace {

// Virtual key codes of the ANSI layout.
constexpr quint32 keyA = 0;
constexpr quint32 keyD = 2;
constexpr quint32 keyZ = 6;
constexpr quint32 keyX = 7;
constexpr quint32 keyC = 8;
constexpr quint32 keyV = 9;
constexpr quint32 keyE = 14;
constexpr quint32 rightBracketKey = 30;
constexpr quint32 leftBracketKey = 33;
constexpr quint32 escapeKey = 53;
constexpr quint32 backspaceKey = 51;
constexpr quint32 forwardDeleteKey = 117;
constexpr quint32 leftArrowKey = 123;
constexpr quint32 rightArrowKey = 124;
constexpr quint32 downArrowKey = 125;
constexpr quint32 upArrowKey = 126;

PresentationScope otherScope(PresentationScope scope) {
    return scope == PresentationScope::currentScreen ? PresentationScope::allScreens
                                                     : PresentationScope::currentScreen;
}

} // namespace

SingleSurfacePresentation::SingleSurfacePresentation(const Services& services) : services_(services) {}

SingleSurfacePresentation::~SingleSurfacePresentation() {
    // The shell that listens is going too.
    onStateChange = nullptr;
    const QPointer<KeyableOverlayPanel> panel = panel_;
    stop();
    // The deferred deletion may never run at teardown.
    delete panel.data();
}

KeyableOverlayPanel* SingleSurfacePresentation::panel() const {
    return panel_;
}

LiveAnnotationCanvasView* SingleSurfacePresentation::canvas() const {
    return canvas_;
}

LiveBackdropView* SingleSurfacePresentation::backdropView() const {
    return backdrop_;
}

LiveSpotlightView* SingleSurfacePresentation::spotlightView() const {
    return spotlight_;
}

void SingleSurfacePresentation::start(std::optional<bool> annotating) {
    if (isActive()) {
        if (annotating.value_or(false))
            setAnnotating(true);
        return;
    }
    Screens& screens = services_.screens;
    std::optional<ScreenDescription> screen = screens.screenOfPointer();
    if (!screen)
        screen = screens.mainScreen();
    if (!screen)
        return;
    const QRect frame = screens.toQt(screen->frame).toAlignedRect();

    auto* panel = new KeyableOverlayPanel(frame, services_.windows, services_.focus);
    panel->setLevel(WindowLevels::presentationSurface);
    // From the bottom: the board, the spotlight's veil, the ink.
    auto* backdrop = new LiveBackdropView();
    panel->addLayer(backdrop);
    auto* spotlight = new LiveSpotlightView();
    panel->addLayer(spotlight);
    auto* canvas = new LiveAnnotationCanvasView(QRectF(QPointF(), frame.size()), services_.scheduler);
    canvas->setFontSize(fontSize);
    canvas->setPaintsOverLayers(true);
    canvas->setContextMenuHost(this, this);
    panel->setContentView(canvas);
    panel_ = panel;
    canvas_ = canvas;
    backdrop_ = backdrop;
    spotlight_ = spotlight;
    applyPreferences();

    // The opposite first, so that the mode is applied whole.
    const bool drawing = annotating.value_or(PresentationPreferences::startsAnnotating(services_.defaults));
    annotating_ = !drawing;
    setAnnotating(drawing);
    panel->orderFront();

    const QPointer<SingleSurfacePresentation> self(this);
    keyMonitor_ = LocalKeyboardMonitor::install(
        KeyboardEventMask::keyDown, [self](const KeyboardEvent& event) -> std::optional<KeyboardEvent> {
            if (self && self->handleKeyDown(event))
                return std::nullopt;
            return event;
        });
    if (onStateChange)
        onStateChange();
}

void SingleSurfacePresentation::stop() {
    if (!isActive())
        return;
    keyMonitor_.reset();
    spotlightTimer_.cancel();
    annotating_ = false;
    KeyableOverlayPanel* panel = panel_;
    if (canvas_) {
        canvas_->endStroke();
        canvas_->setDrawingEnabled(false);
    }
    panel->orderOut();
    panel_ = nullptr;
    canvas_ = nullptr;
    backdrop_ = nullptr;
    spotlight_ = nullptr;
    // The stop may come from the canvas's own menu, still on the stack: the panel and the
    // ink go once the event loop is back.
    panel->deleteLater();
    if (onStateChange)
        onStateChange();
}

void SingleSurfacePresentation::toggleAnnotate() {
    if (!isActive())
        start(true);
    else
        setAnnotating(!annotating_);
}

void SingleSurfacePresentation::settingsDidChange() {
    if (isActive())
        applyPreferences();
}

void SingleSurfacePresentation::setScope(PresentationScope scope) {
    // One surface covers the pointer's screen either way; the choice waits for the
    // presentation that covers every screen.
    PresentationPreferences::setScope(scope, services_.defaults);
}

void SingleSurfacePresentation::setBackdrop(LiveAnnotationBackdrop backdrop) {
    PresentationPreferences::setBackdrop(backdrop, services_.defaults);
    if (backdrop_)
        backdrop_->apply(backdrop);
}

std::optional<LiveContextMenuEnvironment>
SingleSurfacePresentation::contextMenuEnvironment(LiveAnnotationCanvasView& canvas) {
    if (&canvas != canvas_.data())
        return std::nullopt;
    LiveContextMenuEnvironment environment;
    environment.tools = LiveAnnotationTools::presentationTools();
    environment.backdrop = backdrop_ ? backdrop_->backdrop() : LiveAnnotationBackdrop::none;
    environment.offersBackdrop = true;
    environment.offersPassthrough = true;
    environment.offersExit = true;
    environment.scope = PresentationPreferences::scope(services_.defaults);
    return environment;
}

void SingleSurfacePresentation::perform(const LiveContextMenuAction& action,
                                        LiveAnnotationCanvasView& canvas) {
    if (&canvas != canvas_.data())
        return;
    using Case = LiveContextMenuAction::Case;
    switch (action.kind()) {
    case Case::color:
        canvas.setColor(*action.asColor());
        return;
    case Case::tool:
        canvas.setTool(*action.asTool());
        return;
    case Case::backdrop:
        setBackdrop(*action.asBackdrop());
        return;
    case Case::passthrough:
        setAnnotating(false);
        return;
    case Case::exitPresentation:
        stop();
        return;
    case Case::toggleScope:
        setScope(otherScope(PresentationPreferences::scope(services_.defaults)));
        return;
    default:
        // Effects, snapshots, the magnifier and the toolbar are not offered here; the
        // editing actions stay with the canvas.
        return;
    }
}

void SingleSurfacePresentation::setAnnotating(bool annotating) {
    if (!panel_ || !canvas_ || annotating == annotating_)
        return;
    annotating_ = annotating;
    if (!annotating) {
        // A stroke under way ends as its release would have ended it.
        canvas_->endStroke();
        panel_->resignKeyWithoutHiding();
    }
    canvas_->setDrawingEnabled(annotating);
    panel_->setAllowsKey(annotating);
    panel_->setIgnoresMouseEvents(!annotating);
}

void SingleSurfacePresentation::applyPreferences() {
    PreferencesStore& defaults = services_.defaults;
    backdrop_->apply(PresentationPreferences::backdrop(defaults));
    canvas_->setElementLifetime(PresentationPreferences::inkLifetime(defaults));
    spotlight_->setRadius(PresentationPreferences::spotlightRadius(defaults));
    const bool spotlightOn = PresentationPreferences::effect(PresentationEffect::spotlight, defaults);
    spotlight_->setOn(spotlightOn);
    spotlightTimer_.cancel();
    if (spotlightOn) {
        const QPointer<SingleSurfacePresentation> self(this);
        spotlightTimer_ = services_.scheduler.repeat(spotlightTickSeconds, [self] {
            if (self)
                self->updateSpotlight();
        });
    }
    updateSpotlight();
}

void SingleSurfacePresentation::updateSpotlight() {
    if (!panel_ || !spotlight_)
        return;
    const QPointF pointer = services_.screens.toQt(services_.screens.pointerLocation());
    const QRectF frame = panel_->geometry();
    spotlight_->update(pointer - frame.topLeft(), frame.contains(pointer));
}

bool SingleSurfacePresentation::handleKeyDown(const KeyboardEvent& event) {
    // Keys reach the ink only while its panel holds the keyboard; an open text field types and
    // an open menu takes its own keys.
    if (!panel_ || !canvas_ || !panel_->isKey() || canvas_->isEditingText() ||
        LiveContextMenuPresenter::isMenuTracking())
        return false;
    LiveAnnotationCanvasView& canvas = *canvas_;
    const ModifierFlags held = event.modifierFlags.heldModifiers();
    const double step = held.contains(ModifierFlags::shift()) ? 10 : 1;
    // Arrows come with the numeric-pad and function flags; only Shift changes them.
    if (held.intersection(ModifierFlags{ModifierFlags::heldModifiersMask & ~ModifierFlags::shiftBit})
            .isEmpty()) {
        switch (event.keyCode) {
        case leftArrowKey:
            canvas.nudgeSelection(-step, 0);
            return true;
        case rightArrowKey:
            canvas.nudgeSelection(step, 0);
            return true;
        case upArrowKey:
            canvas.nudgeSelection(0, -step);
            return true;
        case downArrowKey:
            canvas.nudgeSelection(0, step);
            return true;
        default:
            break;
        }
    }
    if (held == ModifierFlags::command()) {
        if (event.keyCode == keyZ) {
            canvas.undo();
            return true;
        }
        switch (event.keyCode) {
        case keyA:
            canvas.selectAllElements();
            return true;
        case keyC:
            canvas.copySelection(services_.clipboard);
            return true;
        case keyX:
            canvas.cutSelection(services_.clipboard);
            return true;
        case keyV:
            canvas.pasteClipboard(services_.clipboard);
            return true;
        // The element menu's keys.
        case keyD:
            canvas.duplicateSelection();
            return true;
        case rightBracketKey:
            canvas.changeSelectionLayer(true, true);
            return true;
        case leftBracketKey:
            canvas.changeSelectionLayer(false, true);
            return true;
        default:
            return false;
        }
    }
    if (held == (ModifierFlags::command() | ModifierFlags::shift()) && event.keyCode == keyZ) {
        canvas.redo();
        return true;
    }
    // The canvas menu's "Clear Screen".
    if (held == ModifierFlags::shift() && event.keyCode == keyE) {
        canvas.clear();
        return true;
    }
    if (!held.isEmpty())
        return false;
    if (event.keyCode == backspaceKey || event.keyCode == forwardDeleteKey) {
        canvas.deleteSelection();
        return true;
    }
    // Escape deselects; with nothing selected it goes on (to the exit key, say).
    if (event.keyCode == escapeKey) {
        if (canvas.allSelectedIDs().isEmpty())
            return false;
        canvas.clearSelection();
        return true;
    }
    const QString characters = event.charactersIgnoringModifiers;
    if (characters.size() == 1) {
        if (const auto tool = LiveAnnotationTools::toolForKey(characters.front(),
                                                              LiveAnnotationTools::presentationTools())) {
            canvas.setTool(*tool);
            return true;
        }
    }
    return false;
}
