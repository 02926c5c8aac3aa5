#pragma once
// The three parts of a synced clip record that change and merge independently.
#include "platform/RawEnum.h"

#include <QHashFunctions>
#include <array>
#include <utility>

enum class SyncFieldGroup { content, metadata, lifecycle };

inline constexpr std::array<std::pair<SyncFieldGroup, const char*>, 3> rawValueTable(SyncFieldGroup) {
    return {{{SyncFieldGroup::content, "content"},
             {SyncFieldGroup::metadata, "metadata"},
             {SyncFieldGroup::lifecycle, "lifecycle"}}};
}

inline size_t qHash(SyncFieldGroup group, size_t seed = 0) noexcept {
    return qHash(static_cast<int>(group), seed);
}
