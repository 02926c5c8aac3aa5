#include "shared/appearance/AppearanceChoices.h"

#include "shared/localization/Localization.h"

#include <QGuiApplication>
#include <QPalette>

QString label(AppearanceMode mode) {
    return L("appearance." + toRawValue(mode));
}

std::optional<ColorScheme> windowAppearance(AppearanceMode mode) {
    return preferredColorScheme(mode);
}

std::optional<ColorScheme> preferredColorScheme(AppearanceMode mode) {
    switch (mode) {
    case AppearanceMode::system:
        return std::nullopt;
    case AppearanceMode::light:
        return ColorScheme::light;
    case AppearanceMode::dark:
        return ColorScheme::dark;
    }
    return std::nullopt;
}

bool resolvedIsDark(AppearanceMode mode, bool systemIsDark) {
    switch (mode) {
    case AppearanceMode::system:
        return systemIsDark;
    case AppearanceMode::light:
        return false;
    case AppearanceMode::dark:
        return true;
    }
    return systemIsDark;
}

QString label(AccentColor accent) {
    return L("accent." + toRawValue(accent));
}

quint32 hex(AccentColor accent) {
    switch (accent) {
    case AccentColor::graphite:
        return 0x7C8190;
    case AccentColor::amber:
        return 0xF3B63A;
    case AccentColor::indigo:
        return 0x7A5AE0;
    case AccentColor::blue:
        return 0x2A99FE;
    }
    return 0x7C8190;
}

quint32 inkHex(AccentColor accent) {
    return accent == AccentColor::amber ? 0x3D2E00 : 0xFFFFFF;
}

double softOpacity(AccentColor accent) {
    return (accent == AccentColor::graphite || accent == AccentColor::amber) ? 0.2 : 0.18;
}

double lineOpacity(AccentColor) {
    return 0.55;
}

QString label(PanelDisplayMode mode) {
    return L("panel.displayMode." + toRawValue(mode));
}

bool isBar(PanelDisplayMode mode) {
    return mode != PanelDisplayMode::window;
}

BarEdge barEdge(PanelDisplayMode mode) {
    return mode == PanelDisplayMode::topBar ? BarEdge::top : BarEdge::bottom;
}

QString label(OpenWindowPosition position) {
    return L("window.position." + toRawValue(position));
}

bool SystemAppearance::isDark() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightnessF() < 0.5;
}
