#pragma once
#include <QString>

struct AppSettings;

// The sibling product of the running one (the clipboard product for the capture
// products, the capture product for the clipboard product) and whether it runs.
namespace SiblingApp {
QString applicationID();
QString displayName();
// Asked afresh at each call; this product's own copies never count.
bool isRunning();
// Whether a running program's identifier belongs to the sibling with the prefix.
bool matches(const QString& applicationID, const QString& siblingPrefix);
// Only the clipboard product leaves capturing to its sibling, when the settings say so.
bool shouldYieldCapture(const AppSettings& settings);
} // namespace SiblingApp
