#include "stickers/input/StickerInputController.h"

#include "platform/GlobalPointerEvents.h"
#include "platform/PanelWindows.h"
#include "platform/Screens.h"
#include "platform/WindowServer.h"
#include "shared/hotkeys/LocalKeyboardMonitor.h"
#include "shared/ui/PinchGestureRouter.h"
#include "stickers/model/StickerImageFrameCount.h"
#include "stickers/model/StickerPayload.h"
#include "stickers/model/StickerRanges.h"
#include "stickers/panel/StickerPanel.h"
#include "stickers/session/StickerSessionController.h"

#include <QApplication>
#include <QNativeGestureEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

bool holds(const KeyboardEvent& event, ModifierFlags flags) {
    return event.modifierFlags.heldModifiers().contains(flags);
}

bool holdsAnyOf(const KeyboardEvent& event, ModifierFlags flags) {
    return !event.modifierFlags.heldModifiers().intersection(flags).isEmpty();
}

bool isReturnOrEnter(const KeyboardEvent& event) {
    return event.keyCode == StickerInputController::returnKey ||
           event.keyCode == StickerInputController::keypadEnterKey;
}

} // namespace

StickerInputTraits StickerInputTraits::forPayload(const StickerPayload& payload, bool imageAnalyzerSupported,
                                                  bool translationAvailable) {
    StickerInputTraits traits;
    if (const StickerImagePayload* picture = payload.image()) {
        traits.isImage = true;
        traits.isVideo = picture->videoPath.has_value();
        traits.isAnimated =
            !traits.isVideo && StickerImageFrameCount::isMultiFrame(picture->data.givenBytes());
    }
    traits.isText = payload.text() != nullptr;
    traits.imageAnalyzerSupported = imageAnalyzerSupported;
    traits.translationAvailable = translationAvailable;
    return traits;
}

StickerInputController::StickerInputController(StickerSessionController& session, StickerPanel& panel,
                                               const Screens& screens, GlobalPointerEvents& pointerEvents,
                                               WindowServer& windowServer, PinchGestureRouter* pinches,
                                               StickerInputTraits traits, StickerInputActions actions,
                                               QObject* parent)
    : QObject(parent), session_(session), panel_(panel), screens_(screens), pointerEvents_(pointerEvents),
      windowServer_(windowServer), pinches_(pinches), traits_(traits), actions_(std::move(actions)) {
    keyMonitorInstaller_ = [](std::function<bool(const KeyboardEvent&)> handler) {
        return LocalKeyboardMonitor::install(
            KeyboardEventMask::keyDown,
            [handler = std::move(handler)](const KeyboardEvent& event) -> std::optional<KeyboardEvent> {
                if (handler(event))
                    return std::nullopt;
                return event;
            });
    };
}

StickerInputController::~StickerInputController() {
    removeAllMonitors();
}

// Monitors

void StickerInputController::installKeyMonitor() {
    removeKeyMonitor();
    QPointer<StickerInputController> self(this);
    keyMonitor_ = keyMonitorInstaller_(
        [self](const KeyboardEvent& event) { return self && self->handleKeyDown(event); });
}

void StickerInputController::removeKeyMonitor() {
    keyMonitor_.reset();
}

void StickerInputController::installCommandScrollMonitor() {
    if (hasCommandScrollMonitor())
        return;
    QPointer<StickerInputController> self(this);
    localScrollMonitor_ =
        pointerEvents_.addLocalMonitor(PointerEventMask::scrollWheel, [self](const PointerEvent& event) {
            if (!self || self->isEditing())
                return false;
            return self->handleCommandScrollWheel(event) || self->handleOptionZoomScrollWheel(event);
        });
    // Wheel turns bound for other programs, such as over a sticker that lets the pointer
    // through; they can only be watched.
    globalScrollMonitor_ =
        pointerEvents_.addGlobalMonitor(PointerEventMask::scrollWheel, [self](const PointerEvent& event) {
            if (!self || self->isEditing())
                return;
            if (!self->handleCommandScrollWheel(event))
                self->handleOptionZoomScrollWheel(event);
        });
}

void StickerInputController::removeCommandScrollMonitor() {
    localScrollMonitor_.reset();
    globalScrollMonitor_.reset();
}

void StickerInputController::installMagnifyMonitor() {
    if (!pinches_)
        return;
    QPointer<StickerInputController> self(this);
    pinches_->registerOwner(
        this, [self](QNativeGestureEvent& event) { return self && self->handleMagnify(event); });
}

void StickerInputController::removeMagnifyMonitor() {
    if (pinches_)
        pinches_->unregisterOwner(this);
}

void StickerInputController::removeAllMonitors() {
    removeKeyMonitor();
    removeMagnifyMonitor();
    removeCommandScrollMonitor();
}

// Keys

bool StickerInputController::handleKeyDown(const KeyboardEvent& event) {
    if (event.type != KeyboardEvent::Type::keyDown || !panel_.isVisible() || !panel_.isFocusedWindow())
        return false;
    // Qt hands the keys of an open pop-up (the sticker's own menu) to the focused window
    // first: they are the pop-up's, so that Escape closes the menu and the arrows move in it.
    if (QApplication::activePopupWidget())
        return false;
    if (isEditing())
        return handleEditingKeyDown(event);
    if (session_.isBrowsingContent())
        return false;

    const bool editingText = session_.isEditingText();
    if (event.keyCode == escapeKey) {
        if (editingText)
            session_.finishTextEditing();
        else if (session_.isSelectingImageText())
            session_.finishImageTextSelection();
        else if (actions_.closeWindow)
            actions_.closeWindow();
        return true;
    }
    if ((event.keyCode == deleteKey || event.keyCode == forwardDeleteKey) && !editingText &&
        !session_.isSelectingImageText()) {
        if (actions_.closeWindow)
            actions_.closeWindow();
        return true;
    }
    if (!editingText && moveWindowByKeyboard(event))
        return true;

    const QString key = event.charactersIgnoringModifiers.toLower();
    // Super+H (the design's control) hides or shows every sticker; with Ctrl it does not.
    if (holds(event, ModifierFlags::control()) && !holds(event, ModifierFlags::command()) && key == "h") {
        if (actions_.toggleAllVisibility)
            actions_.toggleAllVisibility();
        return true;
    }
    if (!editingText) {
        if (isReturnOrEnter(event) &&
            !holdsAnyOf(event, ModifierFlags::shift() | ModifierFlags::control() | ModifierFlags::option() |
                                   ModifierFlags::command()) &&
            handleEditShortcut())
            return true;
        if (handleSingleKeyShortcut(event))
            return true;
    }
    if (!holds(event, ModifierFlags::command()))
        return false;
    return handleCommandShortcut(event);
}

bool StickerInputController::handleCommandShortcut(const KeyboardEvent& event) {
    const QString key = event.charactersIgnoringModifiers.toLower();
    if (key == "w") {
        if (actions_.closeWindow)
            actions_.closeWindow();
        return true;
    }
    if (session_.isEditingText()) {
        if (actions_.textEditingShortcut &&
            actions_.textEditingShortcut(key, holds(event, ModifierFlags::shift())))
            return true;
    }
    if (isReturnOrEnter(event))
        return handleEditShortcut();
    if (key == "s") {
        if (traits_.isImage) {
            if (!actions_.saveContentToFile)
                return false;
            actions_.saveContentToFile();
            return true;
        }
        if (!actions_.toggleShadow)
            return false;
        actions_.toggleShadow();
        return true;
    }
    if (key == "c") {
        if (!session_.isSelectingImageText() || !actions_.copyImageTextSelection)
            return false;
        return actions_.copyImageTextSelection();
    }
    // The rest of the table reads as the single keys do.
    KeyboardEvent plain = event;
    plain.modifierFlags = ModifierFlags{event.modifierFlags.rawValue & ~ModifierFlags::commandBit};
    return handleSingleKeyShortcut(plain);
}

bool StickerInputController::handleSingleKeyShortcut(const KeyboardEvent& event) {
    if (holdsAnyOf(event, ModifierFlags::control() | ModifierFlags::option() | ModifierFlags::command()))
        return false;
    const QString key = event.charactersIgnoringModifiers.toLower();
    if (key == "=" || key == "+") {
        session_.zoomIn(anchoredZoomPoint());
        return true;
    }
    if (key == "-") {
        session_.zoomOut(anchoredZoomPoint());
        return true;
    }
    if (key == "1") {
        session_.resetZoomTo100(anchoredZoomPoint());
        return true;
    }
    if (key == "o") {
        session_.setOpacity(1.0);
        return true;
    }
    if (key == "s") {
        if (!actions_.toggleShadow)
            return false;
        actions_.toggleShadow();
        return true;
    }
    if (key == "e") {
        if (!traits_.isStillImage() || !traits_.imageAnalyzerSupported)
            return false;
        session_.toggleImageTextSelection();
        return true;
    }
    if (key == "t") {
        if (!traits_.isSingleFrameStillImage() || !traits_.translationAvailable || !actions_.translateImage)
            return false;
        actions_.translateImage();
        return true;
    }
    if (key == "r" || key == "h" || key == "v") {
        if (!traits_.isStillImage())
            return false;
        if (key == "r")
            session_.rotate90DegreesClockwise();
        else if (key == "h")
            session_.flipHorizontally();
        else
            session_.flipVertically();
        return true;
    }
    if (key == " ") {
        if (!traits_.isVideo || !actions_.isPlaying || !actions_.play || !actions_.pause)
            return false;
        if (actions_.isPlaying())
            actions_.pause();
        else
            actions_.play();
        return true;
    }
    return false;
}

bool StickerInputController::handleEditShortcut() {
    if (traits_.isText) {
        session_.toggleTextEditing();
        return true;
    }
    if (traits_.isSingleFrameStillImage() && actions_.beginEditing) {
        actions_.beginEditing();
        return true;
    }
    return false;
}

bool StickerInputController::moveWindowByKeyboard(const KeyboardEvent& event) {
    const double step = holds(event, ModifierFlags::shift()) ? 10 : 1;
    QPointF delta;
    switch (event.keyCode) {
    case leftArrowKey:
        delta = {-step, 0};
        break;
    case rightArrowKey:
        delta = {step, 0};
        break;
    case downArrowKey:
        delta = {0, -step};
        break;
    case upArrowKey:
        delta = {0, step};
        break;
    default:
        return false;
    }
    panel_.setFrameOrigin(panel_.frame().topLeft() + delta);
    if (actions_.repositionControlsIfNeeded)
        actions_.repositionControlsIfNeeded();
    return true;
}

bool StickerInputController::handleEditingKeyDown(const KeyboardEvent& event) {
    const auto finish = [this](AnnotationAction action) {
        if (actions_.finishEditing)
            actions_.finishEditing(action);
        return true;
    };
    const auto cancel = [this] {
        if (actions_.cancelEditing)
            actions_.cancelEditing();
        return true;
    };
    if (holdsAnyOf(event, ModifierFlags::control() | ModifierFlags::option() | ModifierFlags::command())) {
        if (!holds(event, ModifierFlags::command()) ||
            holdsAnyOf(event, ModifierFlags::control() | ModifierFlags::option()))
            return false;
        const QString key = event.charactersIgnoringModifiers.toLower();
        if (key == "s")
            return finish(AnnotationAction::save);
        if (key == "p")
            return finish(AnnotationAction::pin);
        return false;
    }
    const bool editorEditsText = actions_.editorIsEditingText && actions_.editorIsEditingText();
    if (isReturnOrEnter(event))
        return editorEditsText ? false : finish(AnnotationAction::copy);
    if (event.keyCode == escapeKey) {
        if (!actions_.hasEditorController || !actions_.hasEditorController())
            return cancel();
        // The canvas ends its text edit or clears its selection first.
        if (editorEditsText || (actions_.editorHasSelection && actions_.editorHasSelection()))
            return false;
        return cancel();
    }
    return false;
}

QPointF StickerInputController::anchoredZoomPoint() const {
    const QPointF pointer = screens_.pointerLocation();
    const QRectF frame = panel_.frame();
    return frame.contains(pointer) ? pointer : frame.center();
}

// Wheel

bool StickerInputController::scrollApplies(const PointerEvent& event, double& delta) const {
    delta = event.scrollingDeltaY;
    if (delta == 0 || !panel_.isVisible())
        return false;
    const QRectF region = actions_.hoverRegion ? actions_.hoverRegion() : panel_.frame();
    return region.contains(event.location);
}

bool StickerInputController::handleCommandScrollWheel(const PointerEvent& event) {
    double delta = 0;
    if (!event.modifierFlags.heldModifiers().contains(ModifierFlags::command()) ||
        !scrollApplies(event, delta))
        return false;
    session_.applyOpacityScroll(delta, event.hasPreciseScrollingDeltas);
    if (actions_.revealControlsTransiently)
        actions_.revealControlsTransiently();
    return true;
}

bool StickerInputController::handleOptionZoomScrollWheel(const PointerEvent& event) {
    double delta = 0;
    if (!traits_.isText || !event.modifierFlags.heldModifiers().contains(ModifierFlags::option()) ||
        !scrollApplies(event, delta))
        return false;
    session_.applyScroll(delta, event.hasPreciseScrollingDeltas, event.location);
    if (actions_.revealControlsTransiently)
        actions_.revealControlsTransiently();
    return true;
}

// Pinch

bool StickerInputController::isOwnWindow(qint64 number) const {
    if (QWindow* window = panel_.windowHandle(); window && static_cast<qint64>(window->winId()) == number)
        return true;
    if (const PanelWindowState* state = panel_.windows().state(panel_))
        for (const QWidget* child : state->attached)
            if (child && child->windowHandle() &&
                static_cast<qint64>(child->windowHandle()->winId()) == number)
                return true;
    return false;
}

bool StickerInputController::handleMagnify(const QNativeGestureEvent& event) {
    if (event.gestureType() != Qt::ZoomNativeGesture || isEditing() || !panel_.isVisible())
        return false;
    const QPointF location = screens_.fromQt(event.globalPosition());
    if (StickerOpacityRange::isFullyTransparent(session_.opacity()) || !panel_.frame().contains(location))
        return false;
    // A window of another program (or another sticker) in front takes the gesture.
    const QPointF qtLocation = event.globalPosition();
    for (const WindowListEntry& entry : windowServer_.windowList()) {
        if (!entry.bounds || !entry.bounds->contains(qtLocation))
            continue;
        if (entry.layer && *entry.layer <= WindowLevels::desktop)
            break;
        if (!entry.number || *entry.number < 1 || isOwnWindow(*entry.number))
            break;
        // Our own windows that let the pointer through (read-outs, faded stickers) cover nothing.
        const auto transparent = [&](const QWidget* widget) {
            if (!widget->windowHandle() ||
                static_cast<qint64>(widget->windowHandle()->winId()) != *entry.number)
                return false;
            const PanelWindowState* state = panel_.windows().state(*widget);
            return (state && state->ignoresMouseEvents) ||
                   widget->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput);
        };
        const QWidgetList tops = QApplication::topLevelWidgets();
        if (std::any_of(tops.begin(), tops.end(), transparent))
            continue;
        return false;
    }
    const double magnification = event.value();
    if (magnification == 0)
        return false;
    session_.applyMagnify(magnification, location);
    return true;
}
