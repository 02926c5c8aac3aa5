#pragma once
// Size limits of a synced clip record, and which kinds carry their representations inline.
#include <QString>
#include <QtGlobal>

namespace SyncContentPolicy {

inline constexpr qint64 repsBudgetBytes = 600000;
inline constexpr qint64 thumbBudgetBytes = 600000;
inline constexpr qint64 defaultAssetThresholdBytes = 20 * 1024 * 1024;

// True exactly for the raw kinds "text", "richText", "html", "link" and "color".
bool packsReps(const QString& kindRawValue);

} // namespace SyncContentPolicy
