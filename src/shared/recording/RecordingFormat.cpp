#include "shared/recording/RecordingFormat.h"

#include "platform/PreferencesStore.h"

RecordingFormat RecordingFormats::loadPreferred(const PreferencesStore& defaults) {
    return defaults.stringForKey(defaultsKey) == QStringLiteral("gif") ? RecordingFormat::gif
                                                                       : RecordingFormat::mp4;
}

void RecordingFormats::savePreferred(RecordingFormat format, PreferencesStore& defaults) {
    defaults.setString(defaultsKey, toRawValue(format));
}
