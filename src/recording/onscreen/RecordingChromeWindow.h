#pragma once
// The border around a recorded region: four corner brackets in a click-through window that
// stands 12 points outside the region on every side. Red and breathing while recording,
// orange and steady while paused. Chrome: kept out of our own captures.
#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QWidget>

class CaptureChromeRegistry;
class QVariantAnimation;
class Screens;

class RecordingChromeWindow : public QWidget {
public:
    static constexpr double margin = 12;
    static constexpr double lineWidth = 4;
    // One breath down (or up) and its lowest opacity.
    static constexpr double breathSeconds = 1.1;
    static constexpr double breathLowOpacity = 0.45;
    static constexpr double pausedOpacity = 0.9;

    static QColor recordingColor();
    static QColor pausedColor();

    // `region` in global screen coordinates; shown at once. `screens` outlives the window.
    RecordingChromeWindow(const QRectF& region, Screens& screens, CaptureChromeRegistry& chrome);
    ~RecordingChromeWindow() override;

    void setPaused(bool paused);
    // Follows a moved region, keeping the margin.
    void moveAround(const QRectF& region);

    bool isPaused() const { return paused_; }
    bool isBreathing() const;
    QColor strokeColor() const { return paused_ ? pausedColor() : recordingColor(); }
    // The stroke's opacity now: the breath's while recording, 0.9 while paused.
    double layerOpacity() const;
    // The window's frame in global screen coordinates.
    QRectF frame() const { return frame_; }

    // The four brackets for a view's bounds `r` (y upwards): drawn 6 points inside its edge,
    // each arm a quarter of the shorter side, at most 36 points. One sub-path per corner.
    static QPainterPath bracketPath(const QRectF& r);
    // The opacity of the breath `seconds` after it started: 1 down to 0.45 and back up,
    // eased in and out, every 2.2 seconds.
    static double breathingOpacity(double seconds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void startBreathing();
    void reshape();
    // The brackets in the widget's own coordinates (y downwards).
    QPainterPath widgetPath() const;

    Screens& screens_;
    QRectF frame_;
    QVariantAnimation* breath_;
    bool paused_ = false;
    bool translucent_;
};
