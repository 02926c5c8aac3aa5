#pragma once
#include <QString>
#include <optional>

// Keeps the program's login item in step with the launch-at-login setting.
namespace LaunchAtLoginController {
// Registers or unregisters the login item so that it matches; a failure is only logged.
// A program started from its build folder never registers itself (it logs why).
void apply(bool enabled);
// The same for a program started from the given build folder (none: an installed program).
void apply(bool enabled, const std::optional<QString>& startedFromBuildFolder);
// Why the last apply left the login item out of step with the setting, for the settings
// row to show; none after one that succeeded.
std::optional<QString> lastFailure();
// Runs the last apply again, with its setting and build folder: a switch that shows the item
// out of step asks for the same setting again. Nothing before the first apply.
void retry();
} // namespace LaunchAtLoginController
