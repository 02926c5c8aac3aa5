#pragma once
// The appearance choices kept in the settings, with their stored raw values.
#include "platform/RawEnum.h"

#include <QString>
#include <array>
#include <optional>

enum class ColorScheme { light, dark };

enum class AppearanceMode { system, light, dark };
constexpr std::array<std::pair<AppearanceMode, const char*>, 3> rawValueTable(AppearanceMode) {
    return {{{AppearanceMode::system, "system"},
             {AppearanceMode::light, "light"},
             {AppearanceMode::dark, "dark"}}};
}
QString label(AppearanceMode mode);
// What a window's appearance is set to; none follows the system.
std::optional<ColorScheme> windowAppearance(AppearanceMode mode);
// The colour scheme handed to views; none inherits.
std::optional<ColorScheme> preferredColorScheme(AppearanceMode mode);
bool resolvedIsDark(AppearanceMode mode, bool systemIsDark);

enum class AccentColor { graphite, amber, indigo, blue };
constexpr std::array<std::pair<AccentColor, const char*>, 4> rawValueTable(AccentColor) {
    return {{{AccentColor::graphite, "graphite"},
             {AccentColor::amber, "amber"},
             {AccentColor::indigo, "indigo"},
             {AccentColor::blue, "blue"}}};
}
QString label(AccentColor accent);
quint32 hex(AccentColor accent);
quint32 inkHex(AccentColor accent);
double softOpacity(AccentColor accent);
double lineOpacity(AccentColor accent);

// The screen edge a bar-shaped panel docks to.
enum class BarEdge { bottom, top };

enum class PanelDisplayMode { window, bottomBar, topBar };
constexpr std::array<std::pair<PanelDisplayMode, const char*>, 3> rawValueTable(PanelDisplayMode) {
    return {{{PanelDisplayMode::window, "window"},
             {PanelDisplayMode::bottomBar, "bottomBar"},
             {PanelDisplayMode::topBar, "topBar"}}};
}
QString label(PanelDisplayMode mode);
bool isBar(PanelDisplayMode mode);
BarEdge barEdge(PanelDisplayMode mode);

enum class OpenWindowPosition { activeScreenCenter, mainScreenCenter, nearMouse, lastPosition };
constexpr std::array<std::pair<OpenWindowPosition, const char*>, 4> rawValueTable(OpenWindowPosition) {
    return {{{OpenWindowPosition::activeScreenCenter, "activeScreenCenter"},
             {OpenWindowPosition::mainScreenCenter, "mainScreenCenter"},
             {OpenWindowPosition::nearMouse, "nearMouse"},
             {OpenWindowPosition::lastPosition, "lastPosition"}}};
}
QString label(OpenWindowPosition position);

namespace SystemAppearance {
// Whether the program currently looks dark: the application palette's window
// colour is dark. Without an application object, light.
bool isDark();
} // namespace SystemAppearance
