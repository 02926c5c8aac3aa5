#pragma once
// Whether this program may read the screen's pixels, and the guidance when it may not.
// On Linux reading the screen needs an X11 session; there is no consent to grant.
class ModalAlert;
class PrivacyAccess;

namespace ScreenRecordingPermission {
// The name of the permission among the privacy settings.
inline constexpr const char* permissionName = "screenRecording";

// Asked of the system afresh each time.
bool isGranted(const PrivacyAccess& access);
// X11 asks nobody and shows no prompt: the answer is isGranted()'s, and a refusal is
// noted in the capture log with what reading the screen needs.
bool request(const PrivacyAccess& access);
// Leads to where the permission is granted; logs when the system has no such place.
void openSettings(PrivacyAccess& access);
// A modal alert saying what is missing, with a button that opens the settings.
void presentGuidanceAlert(ModalAlert& alert, PrivacyAccess& access);
} // namespace ScreenRecordingPermission
