#pragma once
#include <QString>
#include <optional>
#include <utility>

// List markers at the start of recognised lines: bullets, numbers, letters, circled
// numbers and Chinese numerals.
namespace ListMarker {
struct Split {
    QString marker;
    QString body;
    bool operator==(const Split&) const = default;
};
std::optional<Split> split(const QString& line);
bool startsListItem(const QString& line);
// The marker put back in front of a text.
QString prefix(const QString& marker, const QString& body);
} // namespace ListMarker
