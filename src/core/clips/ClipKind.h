#pragma once
// What a clip fundamentally is. Raw values are stored in clip records and category rules.
#include "platform/RawEnum.h"

#include <QHashFunctions>
#include <array>
#include <utility>

enum class ClipKind { text, richText, html, image, fileURL, color, link, other };

inline constexpr std::array<std::pair<ClipKind, const char*>, 8> rawValueTable(ClipKind) {
    return {{{ClipKind::text, "text"},
             {ClipKind::richText, "richText"},
             {ClipKind::html, "html"},
             {ClipKind::image, "image"},
             {ClipKind::fileURL, "fileURL"},
             {ClipKind::color, "color"},
             {ClipKind::link, "link"},
             {ClipKind::other, "other"}}};
}

inline size_t qHash(ClipKind kind, size_t seed = 0) noexcept {
    return qHash(static_cast<int>(kind), seed);
}
