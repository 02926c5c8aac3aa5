// The overlay's keyboard: Return and Escape, the mode letters, regions proposed from the
// keyboard, one-pixel nudges that the pointer follows, element levels, the loupe's zoom
// and colour copy, the armed camera bubble's corners, the modifier keys, and the Ctrl
// key equivalents (hints, recording, scroll capture). Keys are told apart by their
// position (virtual key codes of the key table), the key equivalents by their character.
#include "capture/screenshot/OverlayKeyboard.h"

#include "annotation/Geometry.h"
#include "annotation/Handle.h"
#include "annotation/HandleLayout.h"
#include "capture/screenshot/ArmedRecordingUI.h"
#include "capture/screenshot/HintPanelState.h"
#include "capture/screenshot/LoupeColor.h"
#include "capture/screenshot/OverlayCompletion.h"
#include "capture/screenshot/OverlayCompositeLayers.h"
#include "capture/screenshot/OverlayElementMode.h"
#include "capture/screenshot/OverlayGestures.h"
#include "capture/screenshot/OverlayLoupe.h"
#include "capture/screenshot/OverlayRecordArming.h"
#include "capture/screenshot/OverlayRegionChrome.h"
#include "capture/screenshot/OverlayWindowPicking.h"
#include "capture/screenshot/ScreenshotOverlayView.h"
#include "clipboard/OwnClipboard.h"
#include "editor/canvas/AnnotationCanvasView.h"
#include "platform/KeyTable.h"
#include "platform/PlatformServices.h"
#include "platform/PreferencesStore.h"
#include "platform/SystemSound.h"
#include "platform/VirtualKeys.h"
#include "screen/CaptureModeShortcuts.h"

#include <QCursor>
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>

namespace {

// The camera bubble's corner for Alt+1 to Alt+4: 1 top left, 2 top right, 3 bottom left,
// 4 bottom right.
constexpr quint32 cameraCornerKeyBase = 17;

// The key's virtual code; a ShortcutOverride is read as the press it announces.
std::optional<quint32> keyCodeOf(const QKeyEvent& event) {
    std::optional<KeyboardEvent> key;
    if (event.type() == QEvent::ShortcutOverride) {
        const QKeyEvent press(QEvent::KeyPress, event.key(), event.modifiers(), event.nativeScanCode(),
                              event.nativeVirtualKey(), event.nativeModifiers(), event.text(),
                              event.isAutoRepeat(), event.count());
        key = KeyTable::keyboardEvent(press);
    } else {
        key = KeyTable::keyboardEvent(event);
    }
    if (!key || key->type == KeyboardEvent::Type::flagsChanged)
        return std::nullopt;
    return key->keyCode;
}

// The key's character as the layout gives it, lower case, whatever Ctrl or Alt do to its
// text (Shift counts: "?" for Shift+/).
QString charactersIgnoringModifiers(const QKeyEvent& event) {
    const int key = event.key();
    if (key >= 0x20 && key <= 0x7e)
        return QString(QChar(key)).toLower();
    if (const auto code = keyCodeOf(event))
        return KeyTable::charactersIgnoringModifiers(*code);
    return {};
}

// Exactly Ctrl held (Shift too when allowed); any other modifier, Caps Lock included, is
// another key.
bool exactlyCommand(ModifierFlags flags, bool shiftAllowed) {
    const quint64 held = flags.rawValue & (ModifierFlags::heldModifiersMask | ModifierFlags::capsLockBit);
    return held == ModifierFlags::commandBit ||
           (shiftAllowed && held == (ModifierFlags::commandBit | ModifierFlags::shiftBit));
}

} // namespace

OverlayKeyboard::OverlayKeyboard(ScreenshotOverlayView& view, OverlayRecordArming& arming,
                                 OverlayCompletion& completion, OverlayCompositeLayers& layers,
                                 OverlayElementMode& elements, OverlayGestures& gestures, OverlayLoupe& loupe,
                                 OverlayRegionChrome& regionChrome, OverlayWindowPicking& windows)
    : OverlayPart(view), arming_(arming), completion_(completion), layers_(layers), elements_(elements),
      gestures_(gestures), loupe_(loupe), regionChrome_(regionChrome), windows_(windows) {}

ModifierFlags OverlayKeyboard::modifierFlagsOf(const QKeyEvent& event) {
    ModifierFlags flags = KeyTable::modifierFlagsFromQt(event.modifiers());
    // Qt does not report Caps Lock; the window system's own state, which the platform
    // plugin passes along, does.
    if (event.nativeModifiers() & KeyTable::X11::lockMask)
        flags |= ModifierFlags::capsLock();
    return flags;
}

bool OverlayKeyboard::takeShortcutOverride(QKeyEvent& event) {
    if (!performKeyEquivalent(event))
        return false;
    takenKeyEquivalent_ = KeyVerdict{event.key(), event.modifiers(), event.timestamp()};
    event.accept();
    return true;
}

bool OverlayKeyboard::wasTakenAsKeyEquivalent(const QKeyEvent& event) {
    const auto verdict = std::exchange(takenKeyEquivalent_, std::nullopt);
    return verdict && verdict->key == event.key() && verdict->modifiers == event.modifiers() &&
           verdict->timestamp == event.timestamp();
}

bool OverlayKeyboard::keyDown(const QKeyEvent& event) {
    const auto code = keyCodeOf(event);
    if (!code)
        return false;
    const ModifierFlags flags = modifierFlagsOf(event);

    if (selection().phase() == Phase::drawing && CaptureModeShortcuts::modifiersAllowLookup(flags.rawValue))
        if (const auto shortcut = CaptureModeShortcuts::shortcutForKeyCode(quint16(*code))) {
            apply(*shortcut);
            return true;
        }

    const bool shift = flags.contains(ModifierFlags::shift());
    const bool option = flags.contains(ModifierFlags::option());
    const bool drawingWithoutDrag = selection().phase() == Phase::drawing && !selection().start();
    switch (*code) {
    case VirtualKeys::escapeKey:
        // The hint panel offers Escape to deselect while something is selected, wherever the
        // keyboard's focus is.
        if (completion_.deselect())
            return true;
        view_.handOff().report(RegionScreenshotReport::cancelled());
        return true;
    case VirtualKeys::returnKey:
    case VirtualKeys::keypadEnterKey:
        if (selection().phase() == Phase::annotating) {
            if (view_.mode() == Mode::record)
                arming_.startRecordingFromArmed();
            else
                completion_.finish(AnnotationAction::copy);
            return true;
        }
        // A commit is under way already.
        if (selection().pendingCaptureRect())
            return true;
        if (const auto element = elements_.chosenElementRect()) {
            completion_.commitSelection(snapToPixels(*element));
            return true;
        }
        if (selection().keyboardCandidate()) {
            const QRectF candidate = *selection().keyboardCandidate();
            selection().dropKeyboardProposal();
            view_.update();
            completion_.commitSelection(candidate);
            return true;
        }
        if (selection().hoveredWindowRect()) {
            const QRectF rect = snapToPixels(*selection().hoveredWindowRect());
            const auto windowID = selection().hoveredWindowID();
            selection().awaitHoveredWindow(rect);
            view_.update();
            if (view_.hasFrozenBitmap()) {
                completion_.completeSelection(rect, windowID);
            } else {
                QPointer<ScreenshotOverlayView> self(&view_);
                completion_.setPendingCommit([self, this, rect, windowID] {
                    if (self)
                        completion_.completeSelection(rect, windowID);
                });
            }
            return true;
        }
        completion_.commitSelection(QRectF(0, 0, view_.width(), view_.height()));
        return true;
    case VirtualKeys::digit1Key:
    case VirtualKeys::digit2Key:
    case VirtualKeys::digit3Key:
    case VirtualKeys::digit4Key:
        if (selection().phase() != Phase::annotating || view_.mode() != Mode::record || !option)
            return false;
        if (ArmedRecordingUI* armed = armedRecording())
            armed->moveCameraToCorner(int(*code - cameraCornerKeyBase));
        return true;
    case VirtualKeys::equalKey:
    case VirtualKeys::minusKey:
        if (!selection().loupePoint())
            return false;
        loupe_.adjustLoupeZoom(*code == VirtualKeys::equalKey ? 1 : -1);
        return true;
    case VirtualKeys::fKey:
        if (!drawingWithoutDrag)
            return false;
        summonCandidate(QRectF(0, 0, view_.width(), view_.height()));
        return true;
    case VirtualKeys::dKey:
        if (!drawingWithoutDrag)
            return false;
        summonCandidate(completion_.lastRegionLocal());
        return true;
    case VirtualKeys::tabKey: {
        if (selection().phase() != Phase::drawing)
            return false;
        if (selection().keyboardCandidate()) {
            selection().dropKeyboardProposal();
            view_.update();
        }
        if (const auto last = completion_.lastRegionLocal())
            completion_.commitSelection(*last);
        else
            services().systemSound().beep();
        return true;
    }
    case VirtualKeys::cKey:
        if (elements_.elementModeActive() && elements_.elementIndex() >= 0 &&
            elements_.elementIndex() < elements_.elementChain().size()) {
            // The program is asked off the main thread; the overlay ends when it answers.
            elements_.readChosenElementText([this](const std::optional<QString>& text) {
                if (!text) {
                    services().systemSound().beep();
                    return;
                }
                OwnClipboard::writeString(OwnClipboardWrite::derived, *text, services().generalClipboard());
                view_.handOff().report(RegionScreenshotReport::cancelled());
            });
            return true;
        }
        if (elements_.elementModeActive() || !drawingWithoutDrag || view_.mode() != Mode::annotate ||
            !selection().loupePoint())
            return false;
        // Alt wins over Shift.
        loupe_.copyColorUnderCursor(option  ? LoupeColor::ColorFormat::hsl
                                    : shift ? LoupeColor::ColorFormat::rgb
                                            : LoupeColor::ColorFormat::hex);
        return true;
    case VirtualKeys::rightBracketKey:
    case VirtualKeys::leftBracketKey:
        if (!elements_.elementModeActive())
            return false;
        elements_.stepElementLevel(*code == VirtualKeys::rightBracketKey ? 1 : -1);
        return true;
    case VirtualKeys::upArrowKey:
    case VirtualKeys::downArrowKey:
        if (elements_.elementModeActive()) {
            elements_.stepElementLevel(*code == VirtualKeys::upArrowKey ? 1 : -1);
            return true;
        }
        return handleArrowKey(*code, shift);
    case VirtualKeys::leftArrowKey:
    case VirtualKeys::rightArrowKey:
        return handleArrowKey(*code, shift);
    default:
        return false;
    }
}

bool OverlayKeyboard::performKeyEquivalent(const QKeyEvent& event) {
    const ModifierFlags flags = modifierFlagsOf(event);
    if (!flags.contains(ModifierFlags::command()))
        return false;
    const QString characters = charactersIgnoringModifiers(event);
    if (exactlyCommand(flags, true) &&
        (characters == QLatin1String("/") || characters == QLatin1String("?"))) {
        HintPanelState::toggleHidden(services().preferencesStore());
        view_.scheduleHintRefresh();
        return true;
    }
    if (!exactlyCommand(flags, false) || selection().phase() != Phase::annotating)
        return false;
    // An open text field keeps its own Ctrl keys.
    const bool typing = completion_.canvas() && completion_.canvas()->isEditingText();
    if (characters == QLatin1String("r") && !typing) {
        if (view_.mode() == Mode::annotate) {
            if (selection().committedSelection()) {
                const QRectF region = *selection().committedSelection();
                completion_.tearDownSessionUI();
                view_.setMode(Mode::record);
                arming_.beginRecordArming(region, std::nullopt);
                view_.refreshCursorRects();
                view_.update();
            }
            return true;
        }
        if (view_.mode() == Mode::record) {
            arming_.switchToScreenshotMode();
            return true;
        }
        return false;
    }
    if (characters == QLatin1String("l") && view_.mode() == Mode::annotate && !typing) {
        switchToScrollCaptureMode();
        return true;
    }
    return false;
}

void OverlayKeyboard::flagsChanged(ModifierFlags flags) {
    const bool command = flags.contains(ModifierFlags::command());
    if (!command)
        elements_.setElementModeArmed(true);
    if (selection().phase() == Phase::annotating) {
        layers_.setCommandHeld(command);
        if (const auto p = view_.pointerInView())
            windows_.updateReselectHover(*p, command);
        return;
    }
    if (command && !selection().start() && !elements_.elementModeActive() && pointerOnThisDisplay())
        elements_.enterElementMode();
    else if (!command && elements_.elementModeActive())
        elements_.exitElementMode();
}

bool OverlayKeyboard::pointerOnThisDisplay() const {
    // The keys come to the overlay that has the keyboard; with several displays the
    // pointer may be on another one, whose overlay follows Ctrl itself. Unknown (no
    // window yet): this one.
    const auto p = view_.pointerInView();
    return !p || QRectF(0, 0, view_.width(), view_.height()).contains(*p);
}

void OverlayKeyboard::apply(const CaptureModeShortcut& shortcut) {
    switch (shortcut.target.kind) {
    case CaptureModeTarget::Kind::audio:
        view_.handOff().report(RegionScreenshotReport::SwitchToAudio{});
        return;
    case CaptureModeTarget::Kind::presentation:
        view_.handOff().report(RegionScreenshotReport::SwitchToPresentation{});
        return;
    case CaptureModeTarget::Kind::overlay:
        break;
    }
    if (selection().phase() != Phase::drawing || shortcut.target.mode == view_.mode())
        return;
    if (elements_.elementModeActive())
        elements_.exitElementMode();
    view_.setMode(shortcut.target.mode);
    view_.refreshCursorRects();
    view_.scheduleHintRefresh();
    view_.update();
}

void OverlayKeyboard::summonCandidate(const std::optional<QRectF>& rect) {
    if (selection().phase() != Phase::drawing || selection().start())
        return;
    if (!rect) {
        services().systemSound().beep();
        return;
    }
    // Moving the pointer away from here drops the proposal.
    selection().proposeFromKeyboard(*rect, view_.pointerInView());
    view_.update();
}

void OverlayKeyboard::switchToScrollCaptureMode() {
    if (view_.mode() != Mode::annotate || !selection().committedSelection())
        return;
    if (view_.windowFrame())
        view_.handOff().report(RegionScreenshotReport::ScrollRegion{
            view_.globalRect(*selection().committedSelection()), std::nullopt});
    else
        view_.handOff().report(RegionScreenshotReport::cancelled());
}

bool OverlayKeyboard::handleArrowKey(quint32 keyCode, bool shift) {
    // One device pixel a press, ten with Shift.
    const double step = (shift ? 10.0 : 1.0) / std::max(view_.scale(), 1.0);
    const double dx = keyCode == VirtualKeys::leftArrowKey    ? -step
                      : keyCode == VirtualKeys::rightArrowKey ? step
                                                              : 0;
    // The view's y grows upwards.
    const double dy = keyCode == VirtualKeys::downArrowKey ? -step
                      : keyCode == VirtualKeys::upArrowKey ? step
                                                           : 0;
    const bool vertical = keyCode == VirtualKeys::upArrowKey || keyCode == VirtualKeys::downArrowKey;
    const auto zoomLoupe = [&] {
        if (!vertical || !selection().loupePoint() || elements_.elementModeActive())
            return false;
        loupe_.adjustLoupeZoom(keyCode == VirtualKeys::upArrowKey ? 1 : -1);
        return true;
    };
    if (selection().phase() == Phase::annotating) {
        if (selection().activeHandle()) {
            nudgeHandleDrag(dx, dy);
            return true;
        }
        if (zoomLoupe())
            return true;
        if (!selection().committedSelection())
            return false;
        gestures_.commitRegionResize(clampToBounds(selection().committedSelection()->translated(dx, dy)));
        return true;
    }
    if (selection().start()) {
        nudgeDrawingDrag(dx, dy);
        return true;
    }
    return zoomLoupe();
}

void OverlayKeyboard::nudgeDrawingDrag(double dx, double dy) {
    if (!selection().current())
        return;
    const auto previousSelection = liveSelection();
    const auto previousLoupe = selection().loupePoint();
    const auto previousPoint = selection().current();
    const QPointF p(std::clamp(selection().current()->x() + dx, 0.0, double(view_.width())),
                    std::clamp(selection().current()->y() + dy, 0.0, double(view_.height())));
    // The point was placed by hand: no snapping for the rest of this drag.
    selection().nudgeDragTo(p);
    elements_.forgetSnapCandidates();
    view_.redrawGrown(previousSelection);
    view_.redrawGrown(liveSelection());
    gestures_.redrawLoupe(previousLoupe);
    gestures_.redrawLoupe(selection().loupePoint());
    gestures_.redrawGuides(previousPoint);
    gestures_.redrawGuides(selection().current());
    warpCursor(p);
}

void OverlayKeyboard::nudgeHandleDrag(double dx, double dy) {
    if (!selection().activeHandle() || !selection().resizeBase())
        return;
    const QPointF base = selection().resizeGuidePoint() ? *selection().resizeGuidePoint()
                         : selection().loupePoint()     ? *selection().loupePoint()
                                                        : view_.pointerInView().value_or(QPointF(0, 0));
    const QPointF p(std::clamp(base.x() + dx, 0.0, double(view_.width())),
                    std::clamp(base.y() + dy, 0.0, double(view_.height())));
    const Geometry resized = HandleLayout::resize(Geometry::rect(*selection().resizeBase()),
                                                  Handle::rect(*selection().activeHandle()), p, false, false);
    const QRectF* rect = resized.asRect();
    if (!rect)
        return;
    regionChrome_.hideRegionChrome();
    const auto previousRegion = selection().pendingRegion();
    const auto previousLoupe = selection().loupePoint();
    const auto previousGuide = selection().resizeGuidePoint();
    selection().nudgeResizeTo(clampToBounds(rect->normalized()), p);
    elements_.forgetSnapCandidates();
    // A handle pushed across the opposite edge becomes its mirror.
    selection().hoverHandle(
        HandleLayout::effectiveHandle(*selection().activeHandle(), *selection().resizeBase(), p));
    gestures_.redrawRegionDrag(previousRegion, previousLoupe);
    gestures_.redrawGuides(previousGuide);
    gestures_.redrawGuides(selection().resizeGuidePoint());
    warpCursor(p);
}

void OverlayKeyboard::warpCursor(const QPointF& viewPoint) {
    const QWidget* top = view_.window();
    if (!top || !top->windowHandle())
        return;
    const QPoint target = view_.mapToGlobal(view_.toWidget(viewPoint)).toPoint();
    // The move the warp makes arrives at a whole point: it must not undo a finer nudge.
    pendingWarp_ = target;
    QCursor::setPos(target);
}
