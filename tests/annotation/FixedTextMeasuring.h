#pragma once
// Fixed text metrics for layout tests: every character is half the font size wide
// and a line is exactly the font size high.
#include "annotation/TextMeasuring.h"

class FixedTextMeasuring final : public TextMeasuring {
public:
    double lineHeight(double fontSize) const override { return fontSize; }
    double lineWidth(const QString& line, double fontSize) const override {
        return 0.5 * fontSize * line.size();
    }

    static void install() { TextMeasuring::install(std::make_shared<FixedTextMeasuring>()); }
};
