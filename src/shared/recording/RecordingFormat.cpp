#include "shared/recording/RecordingFormat.h"

#include "platform/UserDefaults.h"

RecordingFormat RecordingFormats::loadPreferred(const UserDefaults& defaults) {
    return defaults.stringForKey(defaultsKey) == QStringLiteral("gif") ? RecordingFormat::gif
                                                                       : RecordingFormat::mp4;
}

void RecordingFormats::savePreferred(RecordingFormat format, UserDefaults& defaults) {
    defaults.setString(defaultsKey, toRawValue(format));
}
