#pragma once
// One change clock per field group of a synced record. Timestamps are seconds since
// 1970-01-01 UTC with the fraction kept.
#include "core/cliphistory/SyncFieldGroup.h"

#include <QHashFunctions>
#include <QString>
#include <optional>

using SyncTimestamp = double;

struct SyncClocks {
    std::optional<SyncTimestamp> content;
    std::optional<SyncTimestamp> metadata;
    std::optional<SyncTimestamp> lifecycle;

    std::optional<SyncTimestamp> clockFor(SyncFieldGroup group) const;
    // Sets the group's clock even when that moves it back.
    SyncClocks bumping(SyncFieldGroup group, SyncTimestamp to) const;

    // Compact JSON with sorted keys "c", "l", "m"; absent when no clock is set.
    std::optional<QString> encoded() const;
    // Never fails: anything unreadable gives the all-absent clocks.
    static SyncClocks decode(const std::optional<QString>& text);

    bool operator==(const SyncClocks&) const = default;
};

size_t qHash(const SyncClocks& clocks, size_t seed = 0) noexcept;
