#pragma once
// The finer class of a clip: what its text looks like, or what a single file is.
#include "platform/RawEnum.h"

#include <QHashFunctions>
#include <array>
#include <utility>

enum class ClipSubkind {
    code,
    link,
    color,
    email,
    table,
    imageFile,
    videoFile,
    audioFile,
    archiveFile,
    documentFile,
    screenshot,
    recording,
    none
};

inline constexpr std::array<std::pair<ClipSubkind, const char*>, 13> rawValueTable(ClipSubkind) {
    return {{{ClipSubkind::code, "code"},
             {ClipSubkind::link, "link"},
             {ClipSubkind::color, "color"},
             {ClipSubkind::email, "email"},
             {ClipSubkind::table, "table"},
             {ClipSubkind::imageFile, "imageFile"},
             {ClipSubkind::videoFile, "videoFile"},
             {ClipSubkind::audioFile, "audioFile"},
             {ClipSubkind::archiveFile, "archiveFile"},
             {ClipSubkind::documentFile, "documentFile"},
             {ClipSubkind::screenshot, "screenshot"},
             {ClipSubkind::recording, "recording"},
             {ClipSubkind::none, "none"}}};
}

// A screen recording is a movie file as far as previews and players are concerned.
inline constexpr bool isVideoFile(ClipSubkind subkind) {
    return subkind == ClipSubkind::videoFile || subkind == ClipSubkind::recording;
}

inline constexpr bool isAudioFile(ClipSubkind subkind) {
    return subkind == ClipSubkind::audioFile;
}

inline size_t qHash(ClipSubkind subkind, size_t seed = 0) noexcept {
    return qHash(static_cast<int>(subkind), seed);
}
