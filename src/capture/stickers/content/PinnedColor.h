#pragma once
// One colour of a colour sticker and the list of colours the sticker shows. Only what the
// sticker model reads (title, copy); the colour sticker's other text forms and its parser
// arrive with the colour sticker view.
#include <QList>
#include <QString>
#include <optional>

struct PinnedColor {
    // sRGB components and opacity, each 0...1.
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    // Never empty.
    std::optional<QString> name;

    PinnedColor() = default;
    // Components that are not finite or lie at or below 0 become 0, above 1 become 1; the
    // name loses horizontal white space at both ends and is dropped when nothing is left.
    PinnedColor(double red, double green, double blue, double alpha = 1,
                const std::optional<QString>& name = std::nullopt);

    // "#RRGGBB" for an opaque colour, else "#RRGGBBAA", upper-case digits.
    QString hex() const;

    bool operator==(const PinnedColor&) const = default;
};

struct PinnedColorPayload {
    QList<PinnedColor> colors;

    // The hex forms of the first four colours, then " …" when there are more.
    QString title() const;
    // One line per colour, "name: #hex" or "#hex", joined by line feeds.
    QString hexText() const;

    bool operator==(const PinnedColorPayload&) const = default;
};
