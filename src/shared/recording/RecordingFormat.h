#pragma once
#include "platform/RawEnum.h"

#include <array>

class PreferencesStore;

// The file a screen recording is written to. The raw values are stored settings; every
// case, in order, is allCases<RecordingFormat>().
enum class RecordingFormat { mp4, gif };

inline constexpr std::array<std::pair<RecordingFormat, const char*>, 2> rawValueTable(RecordingFormat) {
    return {{{RecordingFormat::mp4, "mp4"}, {RecordingFormat::gif, "gif"}}};
}

// The format the next recording starts with, kept under "recording.format".
namespace RecordingFormats {
inline const QString defaultsKey = QStringLiteral("recording.format");
// Only the exact text "gif" selects GIF; anything else, "GIF" included, is MPEG-4.
RecordingFormat loadPreferred(const PreferencesStore& defaults);
void savePreferred(RecordingFormat format, PreferencesStore& defaults);
// The delivered file's extension: "mp4", or "gif" for an animated image.
QString fileExtension(RecordingFormat format);
} // namespace RecordingFormats
