#pragma once
// One presented display: a transparent overlay panel over the whole display holding, from
// the bottom, the board, the spotlight's veil, the pointer and key effects, and the ink
// canvas. Its owner switches whether it takes the pointer and tears it down.
#include "platform/Screens.h"

#include <QPointer>

class FocusableOverlayPanel;
class LiveAnnotationCanvasView;
class LiveBackdropView;
class LiveSpotlightView;
class PanelWindows;
class PointerEffectsView;
class Scheduler;
class WindowFocusGrab;

class PresentationSurface {
public:
    // What a surface is made with; each outlives it.
    struct Services {
        Screens& screens;
        PanelWindows& windows;
        WindowFocusGrab& focus;
        Scheduler& scheduler;
    };

    // Builds the panel over the screen's frame and shows it in front, letting the pointer
    // through until its owner says otherwise.
    PresentationSurface(const Services& services, const ScreenDescription& screen, quint32 displayID);
    // Tears down what is left.
    ~PresentationSurface();
    PresentationSurface(const PresentationSurface&) = delete;
    PresentationSurface& operator=(const PresentationSurface&) = delete;

    quint32 displayID() const { return displayID_; }
    // Null once torn down.
    FocusableOverlayPanel* panel() const;
    LiveAnnotationCanvasView* canvas() const;
    PointerEffectsView* effects() const;
    LiveSpotlightView* spotlight() const;
    LiveBackdropView* backdrop() const;

    // Moves the panel over a new frame (global coordinates) and fits the ink to its size;
    // nothing when the frame is the same.
    void setFrame(const QRectF& frame);
    // The panel's frame in global coordinates.
    QRectF frame() const;
    // Closes an open text field, stops drawing, hides the effects, takes the panel off the
    // screen and lets it go once the event loop is back (a menu of the canvas may still be
    // on the stack). The ink goes with it. Returns the panel on its way out, if any.
    FocusableOverlayPanel* tearDown();

private:
    Screens& screens_;
    quint32 displayID_;
    QPointer<FocusableOverlayPanel> panel_;
    QPointer<LiveAnnotationCanvasView> canvas_;
    QPointer<PointerEffectsView> effects_;
    QPointer<LiveSpotlightView> spotlight_;
    QPointer<LiveBackdropView> backdrop_;
};
