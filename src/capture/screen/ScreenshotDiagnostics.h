#pragma once
#include <QString>

// The capture diagnostics log: console lines and "screenshot-diagnostics.log" in the
// product's Logs folder. Never fails towards its caller; safe from any thread.
namespace ScreenshotDiagnostics {
void log(const QString& text);
// The log file of the current build target.
QString logFilePath();
} // namespace ScreenshotDiagnostics
