#pragma once
#include <QString>
#include <QStringList>

// The sequence of step-badge labels and the size at which a label fits its circle.
namespace StepBadgeLabel {

inline constexpr double smallestFontSize = 6;

// "" gives "1"; decimal digits count up; ASCII letters count like a counter ("z" to
// "aa"); anything else, and the largest 64-bit number, comes back unchanged.
QString next(const QString& label);
// The label a new badge gets after badges with these labels (in stacking order): "1" for
// none; when the last is all digits (or empty), the largest label that reads as a signed
// decimal plus one; otherwise `next` of the last.
QString nextInSequence(const QStringList& labels);
// The "Helvetica-Bold" size at which every line of the label fits 1.5 × radius, at
// most the radius and at least 6.
double fittedFontSize(const QString& label, double radius);

} // namespace StepBadgeLabel
