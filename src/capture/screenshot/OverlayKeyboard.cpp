// The overlay's keyboard: Return and Escape, the mode letters, regions proposed from the
// keyboard, one-pixel nudges that the pointer follows, element levels, the loupe's zoom
// and colour copy, the armed camera bubble's corners, the modifier keys, and the Ctrl
// key equivalents (hints, recording, scroll capture). Keys are told apart by their
// position (virtual key codes of the key table), the key equivalents by their character.
#include "capture/screenshot/ScreenshotOverlayView.h"

#include "annotation/Geometry.h"
#include "annotation/Handle.h"
#include "annotation/HandleLayout.h"
#include "capture/canvas/AnnotationCanvasView.h"
#include "capture/screen/CaptureModeShortcuts.h"
#include "capture/screen/ElementDetector.h"
#include "capture/screenshot/ArmedRecordingPreviews.h"
#include "capture/screenshot/LoupeColor.h"
#include "clipboard/OwnClipboard.h"
#include "platform/KeyTable.h"
#include "platform/Platform.h"
#include "platform/SystemSound.h"
#include "platform/UserDefaults.h"

#include <QCursor>
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>

namespace {

// Virtual key codes of the keys the overlay reads.
namespace Key {
constexpr quint32 d = 2;
constexpr quint32 f = 3;
constexpr quint32 c = 8;
constexpr quint32 digit1 = 18;
constexpr quint32 digit2 = 19;
constexpr quint32 digit3 = 20;
constexpr quint32 digit4 = 21;
constexpr quint32 equal = 24;
constexpr quint32 minus = 27;
constexpr quint32 rightBracket = 30;
constexpr quint32 leftBracket = 33;
constexpr quint32 returnKey = 36;
constexpr quint32 tab = 48;
constexpr quint32 escape = 53;
constexpr quint32 keypadEnter = 76;
constexpr quint32 left = 123;
constexpr quint32 right = 124;
constexpr quint32 down = 125;
constexpr quint32 up = 126;
} // namespace Key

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

void beep() {
    Platform::systemSound().beep();
}

} // namespace

ModifierFlags ScreenshotOverlayView::modifierFlagsOf(const QKeyEvent& event) {
    ModifierFlags flags = KeyTable::modifierFlagsFromQt(event.modifiers());
    // Qt does not report Caps Lock; the window system's own state, which the platform
    // plugin passes along, does.
    if (event.nativeModifiers() & KeyTable::X11::lockMask)
        flags |= ModifierFlags::capsLock();
    return flags;
}

// --- Key events ---

void ScreenshotOverlayView::keyPressEvent(QKeyEvent* event) {
    if (wasTakenAsKeyEquivalent(*event)) {
        event->accept();
        return;
    }
    // A press that came without its ShortcutOverride (sent straight to the view).
    if (performKeyEquivalent(*event)) {
        event->accept();
        return;
    }
    const auto key = KeyTable::keyboardEvent(*event);
    if (key && key->type == KeyboardEvent::Type::flagsChanged) {
        flagsChanged(key->modifierFlags);
        QWidget::keyPressEvent(event);
        return;
    }
    if (keyDown(*event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void ScreenshotOverlayView::keyReleaseEvent(QKeyEvent* event) {
    const auto key = KeyTable::keyboardEvent(*event);
    if (key && key->type == KeyboardEvent::Type::flagsChanged && !event->isAutoRepeat())
        flagsChanged(key->modifierFlags);
    QWidget::keyReleaseEvent(event);
}

bool ScreenshotOverlayView::takeShortcutOverride(QKeyEvent& event) {
    if (!performKeyEquivalent(event))
        return false;
    takenKeyEquivalent_ = KeyVerdict{event.key(), event.modifiers(), event.timestamp()};
    event.accept();
    return true;
}

bool ScreenshotOverlayView::wasTakenAsKeyEquivalent(const QKeyEvent& event) {
    const auto verdict = std::exchange(takenKeyEquivalent_, std::nullopt);
    return verdict && verdict->key == event.key() && verdict->modifiers == event.modifiers() &&
           verdict->timestamp == event.timestamp();
}

// --- Keys ---

bool ScreenshotOverlayView::keyDown(const QKeyEvent& event) {
    const auto code = keyCodeOf(event);
    if (!code)
        return false;
    const ModifierFlags flags = modifierFlagsOf(event);

    if (phase == Phase::drawing && CaptureModeShortcuts::modifiersAllowLookup(flags.rawValue))
        if (const auto shortcut = CaptureModeShortcuts::shortcutForKeyCode(quint16(*code))) {
            apply(*shortcut);
            return true;
        }

    const bool shift = flags.contains(ModifierFlags::shift());
    const bool option = flags.contains(ModifierFlags::option());
    const bool drawingWithoutDrag = phase == Phase::drawing && !start;
    switch (*code) {
    case Key::escape:
        onFinish(AnnotationResult::cancelled(), std::nullopt);
        return true;
    case Key::returnKey:
    case Key::keypadEnter:
        if (phase == Phase::annotating) {
            if (mode == Mode::record)
                startRecordingFromArmed();
            else
                finish(AnnotationAction::copy);
            return true;
        }
        // A commit is under way already.
        if (pendingCaptureRect)
            return true;
        if (const auto element = chosenElementRect()) {
            commitSelection(snapToPixels(*element));
            return true;
        }
        if (keyboardCandidate) {
            const QRectF candidate = *keyboardCandidate;
            keyboardCandidate.reset();
            keyboardCandidateAnchor.reset();
            update();
            commitSelection(candidate);
            return true;
        }
        if (hoveredWindowRect) {
            const QRectF rect = snapToPixels(*hoveredWindowRect);
            const auto windowID = hoveredWindowID;
            hoveredWindowRect.reset();
            hoveredWindowID.reset();
            loupePoint.reset();
            pendingCaptureRect = rect;
            update();
            if (hasFrozenBitmap()) {
                completeSelection(rect, windowID);
            } else {
                QPointer<ScreenshotOverlayView> self(this);
                pendingCommit = [self, rect, windowID] {
                    if (self)
                        self->completeSelection(rect, windowID);
                };
            }
            return true;
        }
        commitSelection(QRectF(0, 0, width(), height()));
        return true;
    case Key::digit1:
    case Key::digit2:
    case Key::digit3:
    case Key::digit4:
        if (phase != Phase::annotating || mode != Mode::record || !option)
            return false;
        ArmedRecordingPreviews::moveCameraToCorner(int(*code - cameraCornerKeyBase));
        return true;
    case Key::equal:
    case Key::minus:
        if (!loupePoint)
            return false;
        adjustLoupeZoom(*code == Key::equal ? 1 : -1);
        return true;
    case Key::f:
        if (!drawingWithoutDrag)
            return false;
        summonCandidate(QRectF(0, 0, width(), height()));
        return true;
    case Key::d:
        if (!drawingWithoutDrag)
            return false;
        summonCandidate(lastRegionLocal());
        return true;
    case Key::tab: {
        if (phase != Phase::drawing)
            return false;
        if (keyboardCandidate) {
            keyboardCandidate.reset();
            keyboardCandidateAnchor.reset();
            update();
        }
        if (const auto last = lastRegionLocal())
            commitSelection(*last);
        else
            beep();
        return true;
    }
    case Key::c:
        if (elementModeActive && elementIndex >= 0 && elementIndex < elementChain.size()) {
            const auto text =
                ElementDetector::text(Platform::accessibilityTree(), elementChain[elementIndex].ref);
            if (!text) {
                beep();
                return true;
            }
            OwnClipboard::writeString(OwnClipboardWrite::derived, *text);
            onFinish(AnnotationResult::cancelled(), std::nullopt);
            return true;
        }
        if (elementModeActive || !drawingWithoutDrag || mode != Mode::annotate || !loupePoint)
            return false;
        // Alt wins over Shift.
        copyColorUnderCursor(option  ? LoupeColor::ColorFormat::hsl
                             : shift ? LoupeColor::ColorFormat::rgb
                                     : LoupeColor::ColorFormat::hex);
        return true;
    case Key::rightBracket:
    case Key::leftBracket:
        if (!elementModeActive)
            return false;
        stepElementLevel(*code == Key::rightBracket ? 1 : -1);
        return true;
    case Key::up:
    case Key::down:
        if (elementModeActive) {
            stepElementLevel(*code == Key::up ? 1 : -1);
            return true;
        }
        return handleArrowKey(*code, shift);
    case Key::left:
    case Key::right:
        return handleArrowKey(*code, shift);
    default:
        return false;
    }
}

bool ScreenshotOverlayView::performKeyEquivalent(const QKeyEvent& event) {
    const ModifierFlags flags = modifierFlagsOf(event);
    if (!flags.contains(ModifierFlags::command()))
        return false;
    const QString characters = charactersIgnoringModifiers(event);
    if (exactlyCommand(flags, true) &&
        (characters == QLatin1String("/") || characters == QLatin1String("?"))) {
        HintPanelState::toggleHidden(Platform::standardUserDefaults());
        scheduleHintRefresh();
        return true;
    }
    if (!exactlyCommand(flags, false) || phase != Phase::annotating)
        return false;
    // An open text field keeps its own Ctrl keys.
    const bool typing = canvas && canvas->isEditingText();
    if (characters == QLatin1String("r") && !typing) {
        if (mode == Mode::annotate) {
            if (committedSelection) {
                const QRectF region = *committedSelection;
                tearDownSessionUI();
                mode = Mode::record;
                beginRecordArming(region, std::nullopt);
                refreshCursorRects();
                update();
            }
            return true;
        }
        if (mode == Mode::record) {
            switchToScreenshotMode();
            return true;
        }
        return false;
    }
    if (characters == QLatin1String("l") && mode == Mode::annotate && !typing) {
        switchToScrollCaptureMode();
        return true;
    }
    return false;
}

void ScreenshotOverlayView::flagsChanged(ModifierFlags flags) {
    const bool command = flags.contains(ModifierFlags::command());
    if (!command)
        elementModeArmed = true;
    if (phase == Phase::annotating) {
        setCommandHeldWhileAnnotating(command);
        if (const auto p = pointerInView())
            updateReselectHover(*p, command);
        return;
    }
    if (command && !start && !elementModeActive)
        enterElementMode();
    else if (!command && elementModeActive)
        exitElementMode();
}

void ScreenshotOverlayView::setCommandHeldWhileAnnotating(bool held) {
    if (held == commandHeldWhileAnnotating)
        return;
    commandHeldWhileAnnotating = held;
    // The remove badges of composite windows come and go with Ctrl.
    if (mode == Mode::annotate && composition.hasRemovableWindows()) {
        if (chrome)
            chrome->update();
        refreshCursorRects();
    }
}

// --- Modes ---

void ScreenshotOverlayView::apply(const CaptureModeShortcut& shortcut) {
    switch (shortcut.target.kind) {
    case CaptureModeTarget::Kind::audio:
        onSwitchToAudio();
        return;
    case CaptureModeTarget::Kind::presentation:
        onSwitchToPresentation();
        return;
    case CaptureModeTarget::Kind::overlay:
        break;
    }
    if (phase != Phase::drawing || shortcut.target.mode == mode)
        return;
    if (elementModeActive)
        exitElementMode();
    mode = shortcut.target.mode;
    refreshCursorRects();
    scheduleHintRefresh();
    update();
}

void ScreenshotOverlayView::summonCandidate(const std::optional<QRectF>& rect) {
    if (phase != Phase::drawing || start)
        return;
    if (!rect) {
        beep();
        return;
    }
    keyboardCandidate = *rect;
    // Moving the pointer away from here drops the proposal.
    keyboardCandidateAnchor = pointerInView();
    hoveredWindowRect.reset();
    hoveredWindowID.reset();
    update();
}

void ScreenshotOverlayView::switchToScrollCaptureMode() {
    if (mode != Mode::annotate || !committedSelection)
        return;
    if (windowFrame())
        onScrollRegion(globalRect(*committedSelection), std::nullopt);
    else
        onFinish(AnnotationResult::cancelled(), std::nullopt);
}

// --- Nudges ---

bool ScreenshotOverlayView::handleArrowKey(quint32 keyCode, bool shift) {
    // One device pixel a press, ten with Shift.
    const double step = (shift ? 10.0 : 1.0) / std::max(scale, 1.0);
    const double dx = keyCode == Key::left ? -step : keyCode == Key::right ? step : 0;
    // The view's y grows upwards.
    const double dy = keyCode == Key::down ? -step : keyCode == Key::up ? step : 0;
    const bool vertical = keyCode == Key::up || keyCode == Key::down;
    const auto zoomLoupe = [&] {
        if (!vertical || !loupePoint || elementModeActive)
            return false;
        adjustLoupeZoom(keyCode == Key::up ? 1 : -1);
        return true;
    };
    if (phase == Phase::annotating) {
        if (activeHandle) {
            nudgeHandleDrag(dx, dy);
            return true;
        }
        if (zoomLoupe())
            return true;
        if (!committedSelection)
            return false;
        commitRegionResize(clampToBounds(committedSelection->translated(dx, dy)));
        return true;
    }
    if (start) {
        nudgeDrawingDrag(dx, dy);
        return true;
    }
    return zoomLoupe();
}

void ScreenshotOverlayView::nudgeDrawingDrag(double dx, double dy) {
    if (!current)
        return;
    const auto previousSelection = liveSelection();
    const auto previousLoupe = loupePoint;
    const auto previousPoint = current;
    const QPointF p(std::clamp(current->x() + dx, 0.0, double(width())),
                    std::clamp(current->y() + dy, 0.0, double(height())));
    current = p;
    loupePoint = p;
    // The point was placed by hand: no snapping for the rest of this drag.
    snapCandidates.clear();
    lastSnapQueryPoint.reset();
    dragSnapSuppressed = true;
    redrawGrown(previousSelection);
    redrawGrown(liveSelection());
    redrawLoupe(previousLoupe);
    redrawLoupe(loupePoint);
    redrawGuides(previousPoint);
    redrawGuides(current);
    warpCursor(p);
}

void ScreenshotOverlayView::nudgeHandleDrag(double dx, double dy) {
    if (!activeHandle || !resizeBase)
        return;
    const QPointF base = resizeGuidePoint ? *resizeGuidePoint
                         : loupePoint     ? *loupePoint
                                          : pointerInView().value_or(QPointF(0, 0));
    const QPointF p(std::clamp(base.x() + dx, 0.0, double(width())),
                    std::clamp(base.y() + dy, 0.0, double(height())));
    const Geometry resized =
        HandleLayout::resize(Geometry::rect(*resizeBase), Handle::rect(*activeHandle), p, false, false);
    const QRectF* rect = resized.asRect();
    if (!rect)
        return;
    hideRegionChrome();
    const auto previousRegion = pendingRegion;
    const auto previousLoupe = loupePoint;
    const auto previousGuide = resizeGuidePoint;
    pendingRegion = clampToBounds(rect->normalized());
    loupePoint = p;
    resizeGuidePoint = p;
    snapCandidates.clear();
    lastSnapQueryPoint.reset();
    dragSnapSuppressed = true;
    // A handle pushed across the opposite edge becomes its mirror.
    hoveredRegionHandle = HandleLayout::effectiveHandle(*activeHandle, *resizeBase, p);
    redrawRegionDrag(previousRegion, previousLoupe);
    redrawGuides(previousGuide);
    redrawGuides(resizeGuidePoint);
    warpCursor(p);
}

void ScreenshotOverlayView::warpCursor(const QPointF& viewPoint) {
    const QWidget* top = window();
    if (!top || !top->windowHandle())
        return;
    const QPoint target = mapToGlobal(toWidget(viewPoint)).toPoint();
    // The move the warp makes arrives at a whole point: it must not undo a finer nudge.
    pendingWarp_ = target;
    QCursor::setPos(target);
}

void ScreenshotOverlayView::switchToScreenshotMode() {
    if (mode != Mode::record || !committedSelection)
        return;
    const QRectF rect = *committedSelection;
    const QImage image = croppedImage(rect);
    if (image.isNull())
        return;
    tearDownSessionUI();
    mode = Mode::annotate;
    recordWindowID.reset();
    // Arming made the corners square; a screenshot has the default rounding again.
    regionCornerRadius = 8;
    composition = CaptureComposition(CaptureComposition::Layer::backdrop(image, rect));
    beginAnnotation(rect, image);
    update();
}
