#pragma once
// The thin frame around a scroll-capture region: a click-through window 3 points larger
// than the region on every side, whose outermost 2 points are stroked in the accent
// colour, orange while the capture is held. The window is cut to that ring, so it needs
// no compositing manager and never covers the region.
#include <QColor>
#include <QRectF>
#include <QWidget>

class CaptureChromeRegistry;
class Screens;

class ScrollBorderWindow : public QWidget {
public:
    static constexpr double outset = 3;
    static constexpr double lineWidth = 2;

    // `region` in global screen coordinates; shown at once. `screens` and `chrome` outlive
    // the window.
    ScrollBorderWindow(const QRectF& region, Screens& screens, CaptureChromeRegistry& chrome);
    ~ScrollBorderWindow() override;

    void setPaused(bool paused);
    bool isPaused() const { return paused_; }
    QColor strokeColor() const;
    // The window's frame in global screen coordinates.
    QRectF frame() const { return frame_; }

    static QColor pausedColor();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF frame_;
    bool paused_ = false;
};
