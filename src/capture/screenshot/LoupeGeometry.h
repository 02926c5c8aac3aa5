#pragma once
#include <QLineF>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <array>
#include <optional>

// Where the loupe and its labels go and which pixels it shows. Every point and
// rectangle here is in the overlay's view space (points, origin at the bottom-left of
// the display, y upwards) unless it is named a pixel; the frozen image has its origin at
// the top-left, so view point (x, y) is pixel (x * scale, (viewHeight - y) * scale).
namespace LoupeGeometry {

inline constexpr double diameter = 110;
// Distance of the loupe's square from the pointer, and of everything from the display edges.
inline constexpr double pointerOffset = 22;
inline constexpr double edgeMargin = 8;
// Outside distances of the colour tag: from the loupe, from the display edges, and below
// the loupe past the coordinate label.
inline constexpr double tagGap = 8;
inline constexpr double tagEdgeInset = 4;
inline constexpr double tagBelowGap = 30;

// The zoom as drawn: rounded (halves away from zero) and held to 2...32.
int drawnZoom(double loupeZoom);

// The source pixels the loupe shows.
struct Sample {
    int zoom = 2;
    // Points one source pixel takes on screen.
    double pixelPoints = 1;
    // Odd, so that the pointer's pixel is the middle one.
    int side = 1;
    // The middle pixel: the pointer's pixel, held inside the image so that the crop is too.
    QPoint centerPixel;
    QRect crop;
    bool operator==(const Sample&) const = default;
};
// Nothing when the image is smaller than the sample.
std::optional<Sample> sample(const QPointF& point, double scale, double viewHeight, const QSize& imageSize,
                             double loupeZoom);

// The overlay's loupePlacement(near:diameter:in:avoiding:): the loupe's square, beside the
// pointer above right, above left, below right or below left, the first that fits inside
// the bounds' margin and, when given, clear of `avoiding`; clamped into the margin when
// none fits.
QRectF placement(const QPointF& point, double side, const QRectF& bounds,
                 const std::optional<QRectF>& avoiding);

// Everything the loupe draws for a pointer, in view space.
struct Layout {
    Sample sample;
    // The loupe's circle lies in this square.
    QRectF loupe;
    // Where the sample is drawn: centred on the loupe, on device pixels, a little larger.
    QRectF drawn;
    // Four crosshair segments from the circle's edge to the middle pixel's sides, which
    // stays uncovered.
    std::array<QLineF, 4> crosshair;
    bool operator==(const Layout&) const = default;
};
std::optional<Layout> layout(const QPointF& point, double scale, const QRectF& bounds, const QSize& imageSize,
                             double loupeZoom, const std::optional<QRectF>& avoiding);

// "x, y  ×z": the pointer's pixel (unclamped, truncated) and the drawn zoom.
QString coordinateLabel(const QPointF& point, double scale, double viewHeight, int zoom);
// The label's box under the loupe for a measured text; the text sits 4 in and 2 up.
QRectF labelBox(const QRectF& loupe, const QSizeF& textSize);

// The colour tag's box for a measured text: above the loupe, or below it (past the
// coordinate label) when it would come within 4 of the display's top; at least 4 inside
// the display sideways.
QRectF colorTagBox(const QRectF& loupe, const QSizeF& textSize, const QRectF& bounds);
// The colour swatch inside a tag box; the text follows 5 after it.
QRectF colorSwatch(const QRectF& tag);

} // namespace LoupeGeometry
