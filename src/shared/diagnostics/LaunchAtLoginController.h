#pragma once

// Keeps the program's login item in step with the launch-at-login setting.
namespace LaunchAtLoginController {
// Registers or unregisters the login item so that it matches; a failure is only logged.
void apply(bool enabled);
} // namespace LaunchAtLoginController
