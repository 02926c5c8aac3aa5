#include "liveeffects/LiveInkInput.h"

#include "editor/live/LiveAnnotationCanvasView.h"
#include "editor/live/LiveContextMenuPresenter.h"
#include "platform/GlobalKeyboardEvents.h"
#include "platform/GlobalPointerEvents.h"
#include "platform/KeyboardMonitorToken.h"
#include "platform/PointerEvent.h"
#include "platform/VirtualKeys.h"
#include "shared/hotkeys/KeyboardMonitorSet.h"
#include "shared/ui/FocusableOverlayPanel.h"

using namespace VirtualKeys;

LiveInkInput::Settings LiveInkInput::Settings::overRecording() {
    Settings settings;
    settings.tools = LiveAnnotationTools::recordingTools();
    return settings;
}

LiveInkInput::Settings LiveInkInput::Settings::presenting() {
    Settings settings;
    settings.tools = LiveAnnotationTools::allCases();
    settings.escapeEndsHeldDrawing = true;
    settings.tapSwitchesDrawing = true;
    return settings;
}

LiveInkInput::LiveInkInput(Host& host, const Services& services, Settings settings)
    : host_(host), services_(services), settings_(std::move(settings)) {}

LiveInkInput::~LiveInkInput() = default;

void LiveInkInput::startMonitors() {
    if (monitors_)
        return;
    // The monitors go with the input, so their handlers never outlive it.
    KeyboardMonitorSet::Handlers handlers;
    handlers.flagsChanged = [this](const KeyboardEvent& event) { handleFlagsChanged(event); };
    handlers.keyDown = [this](const KeyboardEvent& event) {
        return host_.ownsKeyEvent() && handleKeyDown(event);
    };
    monitors_ = std::make_unique<KeyboardMonitorSet>(services_.keys, std::move(handlers));
}

void LiveInkInput::stopMonitors() {
    monitors_.reset();
    drawKeyHeld_ = false;
    endTapWatch();
}

// MARK: The draw modifier

void LiveInkInput::handleFlagsChanged(const KeyboardEvent& event) {
    if (!host_.isLive())
        return;
    const ModifierFlags flags = event.modifierFlags.deviceIndependent();
    // The same change can come from the desktop and from our own window. One time stamp with
    // other modifiers held is a change: synthetic input presses and releases within a
    // millisecond, and a dropped release would leave drawing on.
    if (event.timestamp == lastFlagsTimestamp_ && flags.heldModifiers() == lastHeldFlags_)
        return;
    lastFlagsTimestamp_ = event.timestamp;
    lastHeldFlags_ = flags.heldModifiers();
    // A shape being drawn follows Shift (constrained) and Alt (from the centre) at once.
    for (LiveAnnotationCanvasView* canvas : host_.canvases())
        canvas->updateDraftModifiers(flags.contains(ModifierFlags::shift()),
                                     flags.contains(ModifierFlags::option()));
    const std::optional<ModifierFlags> modifier = host_.drawKey();
    if (!modifier || modifier->isEmpty() || LiveContextMenuPresenter::isMenuTracking())
        return;
    const bool held = drawModifierHeld(flags);
    if (settings_.tapSwitchesDrawing) {
        if (!modifierDownAt_ && held && flags == *modifier) {
            beginTapWatch(event.timestamp);
        } else if (!flags.contains(*modifier) && modifierDownAt_) {
            const double downAt = *modifierDownAt_;
            const bool spoiled = tapSpoiled_;
            endTapWatch();
            if (!spoiled && event.timestamp - downAt < tapSeconds) {
                // A quick tap switches latched drawing; from off its press showed drawing
                // for that moment.
                drawKeyHeld_ = false;
                host_.setDrawing(host_.drawing() == LiveDrawing::latched ? LiveDrawing::off
                                                                         : LiveDrawing::latched);
                return;
            }
        }
    }
    setDrawKeyHeld(held);
}

bool LiveInkInput::drawModifierHeld(ModifierFlags flags) const {
    const std::optional<ModifierFlags> modifier = host_.drawKey();
    if (!modifier)
        return false;
    // Pressed alone it draws; once drawing, Shift or Alt may join for constrained and centred
    // shapes. Caps Lock or another modifier already down keeps it from starting.
    const ModifierFlags independent = flags.deviceIndependent();
    return host_.drawing() == LiveDrawing::held ? independent.contains(*modifier) : independent == *modifier;
}

void LiveInkInput::setDrawKeyHeld(bool held) {
    if (!host_.acceptsHold() || held == drawKeyHeld_)
        return;
    drawKeyHeld_ = held;
    if (held) {
        if (host_.drawing() == LiveDrawing::off)
            host_.setDrawing(LiveDrawing::held);
        return;
    }
    if (host_.drawing() == LiveDrawing::held) {
        // The stroke under way is kept as its release would keep it.
        for (LiveAnnotationCanvasView* canvas : host_.canvases())
            canvas->endStroke();
        host_.setDrawing(LiveDrawing::off);
    }
}

void LiveInkInput::resynchronizeHold() {
    const std::optional<ModifierFlags> modifier = host_.drawKey();
    if (!host_.isLive() || !modifier || modifier->isEmpty() || LiveContextMenuPresenter::isMenuTracking())
        return;
    setDrawKeyHeld(drawModifierHeld(monitors_ ? monitors_->currentModifierFlags()
                                              : services_.keys.currentModifierFlags()));
}

void LiveInkInput::beginTapWatch(double timestamp) {
    modifierDownAt_ = timestamp;
    tapSpoiled_ = false;
    if (!services_.pointers)
        return;
    // A click or a scroll while the modifier is down makes its release no tap.
    constexpr quint64 spoilers = PointerEventMask::leftMouseDown | PointerEventMask::rightMouseDown |
                                 PointerEventMask::otherMouseDown | PointerEventMask::scrollWheel;
    if (auto global = services_.pointers->addGlobalMonitor(
            spoilers, [this](const PointerEvent&) { tapSpoiled_ = true; }))
        tapSpoilMonitors_.push_back(std::move(global));
    if (auto local = services_.pointers->addLocalMonitor(spoilers, [this](const PointerEvent&) {
            tapSpoiled_ = true;
            return false;
        }))
        tapSpoilMonitors_.push_back(std::move(local));
}

void LiveInkInput::endTapWatch() {
    modifierDownAt_.reset();
    tapSpoiled_ = false;
    tapSpoilMonitors_.clear();
}

// MARK: Keys

bool LiveInkInput::handleKeyDown(const KeyboardEvent& event) {
    if (!host_.isLive())
        return false;
    // Any key makes the draw modifier's release no tap.
    if (modifierDownAt_)
        tapSpoiled_ = true;
    if (LiveContextMenuPresenter::isMenuTracking())
        return false;
    // An open text field gets the keys.
    const QList<LiveAnnotationCanvasView*> canvases = host_.canvases();
    for (LiveAnnotationCanvasView* canvas : canvases)
        if (canvas->isEditingText())
            return false;
    const LiveDrawing drawing = host_.drawing();
    if (event.keyCode == escapeKey) {
        if (drawing == LiveDrawing::off || (drawing == LiveDrawing::held && !settings_.escapeEndsHeldDrawing))
            return false;
        // A selection goes first, then drawing.
        LiveAnnotationCanvasView* canvas = host_.keyCanvas();
        if (canvas && canvas->hasSelection()) {
            for (LiveAnnotationCanvasView* each : canvases)
                each->clearSelection();
        } else {
            host_.setDrawing(LiveDrawing::off);
        }
        return true;
    }
    // With drawing off every key goes on to the program that has it.
    if (drawing == LiveDrawing::off)
        return false;
    return handleDrawingKey(event);
}

bool LiveInkInput::handleDrawingKey(const KeyboardEvent& event) {
    const ModifierFlags flags = event.modifierFlags.deviceIndependent();
    const bool command = flags.contains(ModifierFlags::command());
    const bool shift = flags.contains(ModifierFlags::shift());
    const QString chars = event.charactersIgnoringModifiers.toLower();
    LiveAnnotationCanvasView* canvas = host_.keyCanvas();
    if (event.keyCode == tabKey) {
        host_.cycleColor(shift);
        return true;
    }
    if (chars == u"z" && flags == ModifierFlags::command()) {
        if (canvas)
            canvas->undo();
        host_.inkDidChange();
        return true;
    }
    if (chars == u"z" && flags == (ModifierFlags::command() | ModifierFlags::shift())) {
        if (canvas)
            canvas->redo();
        host_.inkDidChange();
        return true;
    }
    // Clearing by key keeps the tool.
    if (chars == u"e" && flags == ModifierFlags::shift()) {
        if (canvas)
            canvas->clear();
        host_.inkDidChange();
        return true;
    }
    if (command) {
        if (chars == u"a") {
            if (canvas)
                canvas->selectAllElements();
            return true;
        }
        if (chars == u"d") {
            if (canvas)
                canvas->duplicateSelection();
            host_.inkDidChange();
            return true;
        }
        if (chars == u"c")
            return canvas && canvas->copySelection(services_.clipboard);
        if (chars == u"x") {
            if (!canvas || !canvas->cutSelection(services_.clipboard))
                return false;
            host_.inkDidChange();
            return true;
        }
        if (chars == u"v") {
            // A picture from another program goes in later, once its owner has answered.
            return canvas &&
                   canvas->pasteClipboard(services_.clipboard,
                                          [this, alive = std::weak_ptr<char>(alive_)](bool inserted) {
                                              if (inserted && !alive.expired())
                                                  host_.inkDidChange();
                                          });
        }
        if (chars == u"]" || chars == u"}") {
            if (canvas)
                canvas->changeSelectionLayer(true, shift);
            return true;
        }
        if (chars == u"[" || chars == u"{") {
            if (canvas)
                canvas->changeSelectionLayer(false, shift);
            return true;
        }
    }
    if (!command && canvas && canvas->hasSelection()) {
        if (event.keyCode == deleteKey || event.keyCode == forwardDeleteKey) {
            canvas->deleteSelection();
            host_.inkDidChange();
            return true;
        }
        const double step = shift ? 10 : 1;
        switch (event.keyCode) {
        case leftArrowKey:
            canvas->nudgeSelection(-step, 0);
            return true;
        case rightArrowKey:
            canvas->nudgeSelection(step, 0);
            return true;
        case downArrowKey:
            canvas->nudgeSelection(0, step);
            return true;
        case upArrowKey:
            canvas->nudgeSelection(0, -step);
            return true;
        default:
            break;
        }
    }
    // A tool's letter only without any modifier; Caps Lock counts as one.
    if (flags.isEmpty() && !chars.isEmpty())
        if (const std::optional<LiveAnnotationTool> tool =
                LiveAnnotationTools::toolForKey(chars.front(), settings_.tools)) {
            host_.chooseTool(*tool);
            return true;
        }
    return host_.handleHostKey(event);
}

// MARK: Interactivity

bool LiveInkInput::isInteractive() const {
    for (LiveAnnotationCanvasView* canvas : host_.canvases())
        if (canvas->isEditingText())
            return true;
    return host_.drawing() != LiveDrawing::off;
}

void LiveInkInput::applyInteractivity(FocusableOverlayPanel& panel, LiveAnnotationCanvasView& canvas,
                                      bool interactive) {
    panel.setIgnoresMouseEvents(!interactive);
    canvas.setDrawingEnabled(interactive);
    if (!interactive)
        canvas.endStroke();
}
