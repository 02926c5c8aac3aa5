#pragma once
#include "annotation/TextMeasuring.h"

// Measures with the font family "Helvetica", which fontconfig maps to the
// metric-compatible Nimbus Sans. Like the design's text engine it takes the line
// height from the face's horizontal header (ascent + descent + line gap) and widths
// from shaped advances, both unhinted and exactly proportional to the size.
class HelveticaTextMeasuring final : public TextMeasuring {
public:
    double lineHeight(double fontSize) const override;
    double lineWidth(const QString& line, double fontSize) const override;
    double ascent(double fontSize) const override;
    double boldLineWidth(const QString& line, double fontSize) const override;
    // The family the font system actually chose for "Helvetica".
    static QString resolvedFamily();
};
