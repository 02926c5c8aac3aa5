#pragma once
#include "capture/screenshot/OverlayPart.h"

class QPainter;
namespace LoupeColor {
enum class ColorFormat;
}

// The loupe: the magnified pixels round the pointer, its zoom and the colour copy. Main thread only.
class OverlayLoupe : public OverlayPart {
public:
    explicit OverlayLoupe(ScreenshotOverlayView& view);

    // The loupe for a view point, kept clear of `avoiding`; `showColor` adds the colour tag.
    void drawLoupe(QPainter& painter, const QPointF& at, std::optional<QRectF> avoiding, bool showColor);
    // Changes the zoom by a (possibly fractional) number of levels while the loupe shows;
    // a changed zoom is stored and the view redrawn.
    void adjustLoupeZoom(double levels);
    // Copies the colour under the loupe as text and ends the session; nothing happens
    // while the loupe shows no known colour.
    void copyColorUnderCursor(LoupeColor::ColorFormat format);

    double loupeZoom() const { return loupeZoom_; }
    double loupeZoomAccumulator() const { return loupeZoomAccumulator_; }
    void setLoupeZoom(double value) { loupeZoom_ = value; }

private:
    double loupeZoom_ = 8;
    double loupeZoomAccumulator_ = 0;
};
