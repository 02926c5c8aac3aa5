#pragma once
#include "platform/CursorTheme.h"

#include <QByteArray>
#include <QStringList>

// Pointer images from the X cursor theme through libXcursor: the theme and size the X
// server's resources name (Xcursor.theme, Xcursor.size, else from Xft.dpi), or, away
// from X, those of XCURSOR_THEME and XCURSOR_SIZE. A role the theme lacks is drawn.
class XcursorCursorTheme final : public CursorTheme {
public:
    CursorThemeImage image(CursorRole role, qreal devicePixelRatio) const override;

    // The theme's file names of a role, the preferred first.
    static QStringList themeNames(CursorRole role);

    struct Settings {
        QByteArray theme;   // empty: the "default" theme
        double logicalSize; // pointer size in device-independent pixels
    };
    // What the desktop says now; read on every call (it changes with the X resources).
    static Settings currentSettings();
};
