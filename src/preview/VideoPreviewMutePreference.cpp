#include "preview/VideoPreviewMutePreference.h"

#include "platform/UserDefaults.h"

bool VideoPreviewMutePreference::isMuted(const UserDefaults& defaults) {
    if (!defaults.objectForKey(defaultsKey))
        return true;
    return defaults.boolForKey(defaultsKey);
}

void VideoPreviewMutePreference::setMuted(bool muted, UserDefaults& defaults) {
    defaults.setBool(defaultsKey, muted);
}
