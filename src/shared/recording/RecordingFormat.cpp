#include "shared/recording/RecordingFormat.h"

#include "platform/PreferencesStore.h"

RecordingFormat RecordingFormats::loadPreferred(const PreferencesStore& defaults) {
    return defaults.stringForKey(defaultsKey) == QStringLiteral("gif") ? RecordingFormat::gif
                                                                       : RecordingFormat::mp4;
}

void RecordingFormats::savePreferred(RecordingFormat format, PreferencesStore& defaults) {
    defaults.setString(defaultsKey, toRawValue(format));
}

QString RecordingFormats::fileExtension(RecordingFormat format) {
    switch (format) {
    case RecordingFormat::mp4:
        return QStringLiteral("mp4");
    case RecordingFormat::gif:
        return QStringLiteral("gif");
    }
    return {};
}
