#pragma once
// The user's mute choice for video previews, kept under "preview.video.muted".
#include <QString>

class UserDefaults;

namespace VideoPreviewMutePreference {
inline const QString defaultsKey = QStringLiteral("preview.video.muted");
// True when nothing is stored.
bool isMuted(const UserDefaults& defaults);
void setMuted(bool muted, UserDefaults& defaults);
} // namespace VideoPreviewMutePreference
