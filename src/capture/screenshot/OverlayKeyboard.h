#pragma once
#include "capture/screenshot/OverlayPart.h"
#include "platform/ModifierFlags.h"

#include <QPoint>
#include <utility>

class QKeyEvent;
struct CaptureModeShortcut;

// The overlay's keyboard: Return and Escape, the mode letters, regions proposed from the
// keyboard, nudges, element levels, the modifier keys and the Ctrl key equivalents. Main thread only.
class OverlayKeyboard : public OverlayPart {
public:
    // The keyboard sits on top: its keys act on the parts below it, the gestures among them;
    // Ctrl held while annotating goes to the layers, whose remove badges it shows.
    OverlayKeyboard(ScreenshotOverlayView& view, OverlayRecordArming& arming, OverlayCompletion& completion,
                    OverlayCompositeLayers& layers, OverlayElementMode& elements, OverlayGestures& gestures,
                    OverlayLoupe& loupe, OverlayRegionChrome& regionChrome, OverlayWindowPicking& windows);

    // Takes a key equivalent announced by a ShortcutOverride event.
    bool takeShortcutOverride(QKeyEvent& event);
    // Whether a press is the one of a key equivalent already taken (and forgets it).
    bool wasTakenAsKeyEquivalent(const QKeyEvent& event);
    // A key press that reached the overlay; true when the overlay took it. Keys it does
    // not take go on to the parent.
    bool keyDown(const QKeyEvent& event);
    // Ctrl+/ (hints), Ctrl+R (recording and back) and Ctrl+L (scroll capture), asked
    // before the canvas's own shortcuts; true when taken.
    bool performKeyEquivalent(const QKeyEvent& event);
    // A modifier key went down or up: element mode and the Ctrl state while annotating.
    void flagsChanged(ModifierFlags flags);
    void apply(const CaptureModeShortcut& shortcut);
    // Proposes a region from the keyboard (drawing, no drag); none beeps.
    void summonCandidate(const std::optional<QRectF>& rect);
    void switchToScrollCaptureMode();
    // The arrow keys: a drag point, a handle, the region or the loupe zoom; false when
    // none of these applies.
    bool handleArrowKey(quint32 keyCode, bool shift);
    void nudgeDrawingDrag(double dx, double dy);
    void nudgeHandleDrag(double dx, double dy);
    // Moves the pointer onto a view point; nothing without a window.
    void warpCursor(const QPointF& viewPoint);
    // The modifiers of a key event, Caps Lock included (read from the window system's state).
    static ModifierFlags modifierFlagsOf(const QKeyEvent& event);

    // Where the pointer was last warped to, taken by the move the warp makes.
    std::optional<QPoint> takePendingWarp() { return std::exchange(pendingWarp_, std::nullopt); }

private:
    OverlayRecordArming& arming_;
    OverlayCompletion& completion_;
    OverlayCompositeLayers& layers_;
    OverlayElementMode& elements_;
    OverlayGestures& gestures_;
    OverlayLoupe& loupe_;
    OverlayRegionChrome& regionChrome_;
    OverlayWindowPicking& windows_;
    // Whether the pointer lies on this overlay's display.
    bool pointerOnThisDisplay() const;
    // A key equivalent taken when Qt asked (ShortcutOverride): its press is not run again.
    struct KeyVerdict {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        quint64 timestamp = 0;
    };
    std::optional<KeyVerdict> takenKeyEquivalent_;
    // Where the pointer was last warped to (global, Qt's coordinates) until the next move.
    std::optional<QPoint> pendingWarp_;
};
