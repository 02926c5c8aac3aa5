#pragma once
#include "platform/RawEnum.h"

#include <array>

// The file a screen recording is written to. The raw values are stored settings.
enum class RecordingFormat { mp4, gif };

inline constexpr std::array<std::pair<RecordingFormat, const char*>, 2> rawValueTable(RecordingFormat) {
    return {{{RecordingFormat::mp4, "mp4"}, {RecordingFormat::gif, "gif"}}};
}
