#include "preview/VideoPreviewMutePreference.h"

#include "platform/PreferencesStore.h"

bool VideoPreviewMutePreference::isMuted(const PreferencesStore& defaults) {
    if (!defaults.objectForKey(defaultsKey))
        return true;
    return defaults.boolForKey(defaultsKey);
}

void VideoPreviewMutePreference::setMuted(bool muted, PreferencesStore& defaults) {
    defaults.setBool(defaultsKey, muted);
}
