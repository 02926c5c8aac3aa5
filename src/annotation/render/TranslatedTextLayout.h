#pragma once
#include <QRectF>
#include <QStringList>

// Font size and box of a translation drawn over its source: the source box at the
// starting size, then wider boxes, then half-point smaller sizes, then the box moved
// up into free space, else an overflow. Measuring and drawing share the wrapping
// below, so what fits here is what the drawing shows.
namespace TranslatedTextLayout {

inline constexpr const char* fontName = "Helvetica";
inline constexpr double paddingRatio = 0.25;
inline constexpr double verticalPaddingRatio = 0.08;
inline constexpr double lineGapRatio = 0.18;
inline constexpr double maxExtraLineSpacingRatio = 0.8;
inline constexpr double minimumShrink = 0.55;
inline constexpr double minimumFontSize = 8;

struct Fit {
    double fontSize = 0;
    QRectF box;
    bool overflows = false;
    friend bool operator==(const Fit& a, const Fit& b) {
        return a.fontSize == b.fontSize && a.box == b.box && a.overflows == b.overflows;
    }
};

// The free area around a block, in image coordinates (y downward).
struct Space {
    double minTop = 0;
    double maxBottom = 0;
    double minLeft = 0;
    double maxRight = 0;
    static Space none(const QRectF& rect);
    static Space below(const QRectF& rect, double maxBottom);
    friend bool operator==(const Space&, const Space&) = default;
};

double startingFontSize(double lineHeight, bool isCJK);
Fit fit(const QString& text, const QRectF& rect, double startingFontSize, const Space& space);
double requiredHeight(const QString& text, double width, double fontSize);
int lineCount(const QString& text, double width, double fontSize);
double extraLineSpacing(const QString& text, double width, double fontSize, double height);

// Box width less the horizontal padding, at least 1.
double textWidth(double boxWidth, double fontSize);
// The text broken at line feeds and, by word, at `width` (a word wider than the
// line is broken between characters). An empty text has no lines.
QStringList wrappedLines(const QString& text, double width, double fontSize);
// Distance between the baselines of neighbouring lines.
double lineAdvance(double fontSize, double extraLineSpacing);

} // namespace TranslatedTextLayout
