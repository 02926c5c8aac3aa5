#pragma once
#include <QString>
#include <memory>

// Measures single lines of annotation text in the annotation font ("Helvetica") at a
// size given in base-image pixels. The product measures with the real font; tests
// install fixed metrics so that layouts are checked to the number.
class TextMeasuring {
public:
    virtual ~TextMeasuring() = default;
    // Ascent + descent + leading.
    virtual double lineHeight(double fontSize) const = 0;
    // The typographic width (advance) of one line without line breaks.
    virtual double lineWidth(const QString& line, double fontSize) const = 0;
    // Distance from the top of a line to its baseline; the default suits fixed metrics.
    virtual double ascent(double fontSize) const { return 0.8 * lineHeight(fontSize); }
    // Width in the bold face ("Helvetica-Bold"); the default measures as regular.
    virtual double boldLineWidth(const QString& line, double fontSize) const {
        return lineWidth(line, fontSize);
    }

    // The process-wide measurer; the real font until another one is installed.
    static std::shared_ptr<const TextMeasuring> current();
    static void install(std::shared_ptr<const TextMeasuring> measuring);
};
