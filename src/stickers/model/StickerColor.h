#pragma once
// One colour of a colour sticker, its three text forms, and the list of colours a sticker
// shows. Components are sRGB; whatever a caller hands in is clipped into 0...1, so no
// form ever prints a number outside its range.
#include <QList>
#include <QString>
#include <optional>

class QColor;

struct StickerColor {
    enum class Format { hex, rgb, hsl };
    static constexpr Format allFormats[] = {Format::hex, Format::rgb, Format::hsl};
    static QString toRawValue(Format format);
    static std::optional<Format> fromRawValue(const QString& raw);

    struct HSL {
        double hue = 0; // degrees, 0 up to 360
        double saturation = 0;
        double lightness = 0;
        bool operator==(const HSL&) const = default;
    };

    // sRGB components and opacity, each 0...1.
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    // Never empty.
    std::optional<QString> name;

    StickerColor() = default;
    // Components that are not finite or lie at or below 0 become 0, above 1 become 1; the
    // name loses horizontal white space at both ends and is dropped when nothing is left.
    StickerColor(double red, double green, double blue, double alpha = 1,
                 const std::optional<QString>& name = std::nullopt);
    // The colour in sRGB; none for an invalid colour.
    static std::optional<StickerColor> fromQColor(const QColor& color,
                                                  const std::optional<QString>& name = std::nullopt);

    StickerColor named(const std::optional<QString>& name) const;
    QColor toQColor() const;

    // "#RRGGBB" for an opaque colour, else "#RRGGBBAA", upper-case digits.
    QString hex() const;
    // "rgb(255, 128, 0)", or "rgba(255, 128, 0, 0.5)" when not opaque.
    QString rgb() const;
    // "hsl(30, 100%, 50%)", or "hsla(30, 100%, 50%, 0.25)" when not opaque.
    QString hsl() const;
    QString string(Format format) const;
    HSL hslComponents() const;
    // Relative luminance of the colour (alpha aside), 0...1.
    double luminance() const;
    // Whether text on the colour, laid over white, reads better dark.
    bool prefersDarkLabel() const;
    // Two decimals at most, trailing zeros and a trailing point dropped: 0.5, 0.33, 1.
    static QString decimal(double value);

    bool operator==(const StickerColor&) const = default;
};

size_t qHash(const StickerColor& color, size_t seed = 0) noexcept;

struct StickerColorPayload {
    QList<StickerColor> colors;

    // The hex forms of the first four colours, then " …" when there are more.
    QString title() const;
    // One line per colour in the form, "name: value" for a named one, joined by line feeds.
    QString text(StickerColor::Format format) const;

    bool operator==(const StickerColorPayload&) const = default;
};
