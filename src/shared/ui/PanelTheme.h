#pragma once
// The colour scheme of the floating panels and settings views: dark or light, and the
// user's accent. Every colour a panel paints is a function of these two fields. The
// theme travels down the widget tree: an owner writes it on a panel's root widget and
// every widget below reads it with PanelTheme::of.
#include "core/clips/ClipKind.h"
#include "shared/appearance/AppearanceChoices.h"

#include <QColor>
#include <QLinearGradient>
#include <QMetaType>
#include <optional>

class QWidget;

// An opaque sRGB colour from a 24-bit integer (red in bits 16-23, green 8-15, blue 0-7);
// bits 24-31 are ignored.
QColor colorFromHex(quint32 hex);
// "#" and six hexadecimal digits, blanks around it ignored; none for any other text.
std::optional<QColor> colorFromHexString(const QString& text);

struct PanelTheme {
    bool isDark = false;
    AccentColor accentColor = AccentColor::graphite;

    bool operator==(const PanelTheme&) const = default;

    QColor background() const;
    QColor backgroundSecondary() const;
    QColor card() const;
    QColor fgPrimary() const;
    QColor fgSecondary() const;
    QColor fgTertiary() const;
    QColor stroke() const;
    QColor line() const;
    QColor tooltipBackground() const;
    QColor searchHighlightBackground() const;
    QColor searchHighlightForeground() const;
    QColor toastBackground() const;
    QColor iconHover() const;
    QColor searchBackground() const;
    QColor rowHover() const;

    QColor accent() const;
    QColor vividAccent() const;
    QColor accentInk() const;
    QColor accentSoft() const;
    QColor accentLine() const;

    // The background for window-level surfaces outside the widget tree.
    QColor windowBackgroundColor() const { return background(); }

    // The two-stop tile of a clip kind, from the top-leading to the bottom-trailing
    // corner of whatever it fills.
    static QLinearGradient tileGradient(ClipKind kind);

    // The theme written on the widget or its nearest ancestor; the default theme when none.
    static PanelTheme of(const QWidget* widget);
    // Writes the theme on the widget for its whole subtree and repaints the subtree.
    static void write(QWidget* widget, const PanelTheme& theme);
};

inline size_t qHash(const PanelTheme& theme, size_t seed = 0) noexcept {
    return qHashMulti(seed, theme.isDark, static_cast<int>(theme.accentColor));
}

Q_DECLARE_METATYPE(PanelTheme)
