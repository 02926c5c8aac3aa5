#pragma once
#include "editor/session/AnnotationAction.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <optional>

class Screens;
class PreferencesStore;

// The rules of the soft drop shadow round fresh screenshots: the setting that switches
// it, the deliveries it applies to, the scale it is drawn at, and the decoration itself.
// The setting is read from the store each time (no cached copy): the size badge and
// the settings page change it while captures run.
namespace ScreenshotDropShadow {

inline const QString settingKey = QStringLiteral("screenshotDropShadow");

// Unset reads as off.
bool isEnabled(const PreferencesStore& defaults);
void setEnabled(bool enabled, PreferencesStore& defaults);
// Only a fresh capture that is copied or saved with the setting on; a pin never.
bool applies(AnnotationAction action, bool enabled, bool freshCapture);
// The scale of the first screen, in the order the platform lists them, whose frame meets
// the capture rectangle (global screen coordinates); else the main screen's; 2 without
// any screen.
double backingScaleForCaptureAt(const std::optional<QRectF>& rect, const Screens& screens);
// The image with the screenshot shadow style round it; none when decoration fails.
std::optional<QImage> decorate(const QImage& image, double scale);

} // namespace ScreenshotDropShadow
