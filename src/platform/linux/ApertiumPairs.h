#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The one fixed table between the program's language codes and Apertium's mode names,
// with the Debian packages that carry each translation direction.
namespace ApertiumPairs {

struct Direction {
    QString source;  // the program's language code
    QString target;  // the program's language code
    QString mode;    // Apertium's mode name
    QString package; // the Debian package that installs the mode
};

// Apertium's language code ("eng") of a language code ("en", "en-GB"); none when unknown.
std::optional<QString> apertiumCode(const QString& code);
// Mode names that would translate the pair, most specific first ("spa-eng_US", "spa-eng").
QStringList candidateModes(const QString& source, const QString& target);
// The packaged direction of the pair; none when Debian packages none.
std::optional<Direction> packagedDirection(const QString& source, const QString& target);

} // namespace ApertiumPairs
