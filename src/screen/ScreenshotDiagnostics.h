#pragma once
#include <QString>

// The capture diagnostics log: console lines and "screenshot-diagnostics.log" in the
// product's Logs folder ($XDG_STATE_HOME/<display name>/), each file line after a UTC
// timestamp such as 2025-01-31T09:15:02Z. Never fails towards its caller; safe from any thread.
namespace ScreenshotDiagnostics {
void log(const QString& text);
// The log file of the current build target.
QString logFilePath();
} // namespace ScreenshotDiagnostics
