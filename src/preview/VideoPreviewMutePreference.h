#pragma once
// The user's mute choice for video previews, kept under "preview.video.muted".
#include <QString>

class PreferencesStore;

namespace VideoPreviewMutePreference {
inline const QString defaultsKey = QStringLiteral("preview.video.muted");
// True when nothing is stored.
bool isMuted(const PreferencesStore& defaults);
void setMuted(bool muted, PreferencesStore& defaults);
} // namespace VideoPreviewMutePreference
