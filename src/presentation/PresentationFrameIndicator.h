#pragma once
// The glowing frame along a presented display's edges while the presentation draws, so that
// the user sees clicks will draw rather than reach the programs below. A click-through
// overlay above the surfaces that fades in and out (shown and hidden at once without a
// compositing manager, which cannot show a window half transparent).
#include "platform/Scheduler.h"
#include "platform/Screens.h"

#include <QPointer>
#include <QWidget>

class CaptureChromeRegistry;
class FocusableOverlayPanel;
class PanelWindows;
class WindowFocusGrab;

// Strokes the border and its glow in the accent colour; it only paints.
class PresentationFrameView : public QWidget {
public:
    // From the outside in: the border covers the outermost 3 points, six glow rings fade
    // out inwards over the next 12.
    struct Stroke {
        double inset;
        double lineWidth;
        double alpha;
    };
    static QList<Stroke> strokes();

    explicit PresentationFrameView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class PresentationFrameIndicator {
public:
    struct Services {
        Screens& screens;
        PanelWindows& windows;
        WindowFocusGrab& focus;
        Scheduler& scheduler;
        CaptureChromeRegistry& chrome;
    };

    // Above the surfaces, below the magnifier's lens.
    static constexpr qint64 windowLevel = 27;
    static constexpr double fadeSeconds = 0.15;
    static constexpr double fadeTickSeconds = 1.0 / 60.0;

    // Over the whole display (the desktop's panels included), transparent and off the screen.
    PresentationFrameIndicator(const Services& services, const ScreenDescription& screen);
    ~PresentationFrameIndicator();
    PresentationFrameIndicator(const PresentationFrameIndicator&) = delete;
    PresentationFrameIndicator& operator=(const PresentationFrameIndicator&) = delete;

    // Fades in (on the screen at once) or out (off the screen once faded, unless shown again
    // meanwhile). The last call wins.
    void setVisible(bool visible);
    // Moves the panel over a new frame (global coordinates).
    void setFrame(const QRectF& frame);
    // Takes the panel off the screen for good; it is deleted once the event loop is back.
    // Returns the panel on its way out, if any.
    FocusableOverlayPanel* close();

    FocusableOverlayPanel* panel() const;
    PresentationFrameView* view() const;
    // The panel's opacity now, 0 to 1.
    double alpha() const { return alpha_; }

private:
    void setAlpha(double alpha);
    void fadeTick();

    Screens& screens_;
    PanelWindows& windows_;
    CaptureChromeRegistry& chrome_;
    Scheduler& scheduler_;
    QPointer<FocusableOverlayPanel> panel_;
    QPointer<PresentationFrameView> view_;
    double alpha_ = 0;
    double target_ = 0;
    double fadeFrom_ = 0;
    double fadeStartedAt_ = 0;
    ScheduledWork fade_;
};
