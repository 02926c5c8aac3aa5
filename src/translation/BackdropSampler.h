#pragma once
#include "annotation/RGBAColor.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <optional>

// The colours for translated text laid over an image: the backdrop is the most
// frequent colour in a thin ring around a text box, the text colour the frequent
// colour inside it that differs most from the backdrop, when it reads well enough.
// Stateless; any thread.
namespace BackdropSampler {

struct Colors {
    RGBAColor backdrop;
    RGBAColor foreground;

    friend bool operator==(const Colors&, const Colors&) = default;
};

// A small sample of an image region: at most 48 pixels on its longer side, 8-bit
// red, green, blue and alpha (premultiplied, sRGB) per pixel, rows from the top.
struct Pixels {
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
    QByteArray bytes;

    // Nothing when the region cannot be cut out of the image or drawn.
    static std::optional<Pixels> make(const QImage& image, const QRect& region);
};

inline constexpr double sameBackgroundTolerance = 0.12;
inline constexpr int maxSampleSide = 48;

// The colours for a box in the image's pixels (top-left origin); white and black when
// the region around it cannot be sampled.
Colors colors(const QImage& image, const QRectF& box);
// Every entry whose backdrop lies within `tolerance` of the most shared backdrop takes
// that entry's colours; the others keep theirs.
QList<Colors> unified(const QList<Colors>& colors, double tolerance);
// Relative luminance (WCAG 2.0).
double luminance(const RGBAColor& color);
// (lighter + 0.05) / (darker + 0.05), WCAG.
double contrastRatio(const RGBAColor& a, const RGBAColor& b);
// Euclidean distance of the red, green and blue components; alpha ignored.
double distance(const RGBAColor& a, const RGBAColor& b);

} // namespace BackdropSampler
