#pragma once
// Combines the local and a remote copy of one synced clip, group by group: the later clock
// wins a group, ties go to the side whose device-and-record key sorts first.
#include "core/cliphistory/SyncItemSnapshot.h"

#include <QHashFunctions>
#include <QString>

namespace SyncMergePolicy {

struct Resolution {
    SyncItemSnapshot merged;
    // The merged record keeps a local value that differs from the remote copy.
    bool localWon = false;
    // The remote copy's different content replaced the local content.
    bool remoteWonContent = false;

    bool operator==(const Resolution&) const = default;
};

inline size_t qHash(const Resolution& r, size_t seed = 0) noexcept {
    return qHashMulti(seed, r.merged, r.localWon, r.remoteWonContent);
}

bool wins(const SyncItemSnapshot& a, const SyncItemSnapshot& over, SyncFieldGroup group);
bool differs(const SyncItemSnapshot& a, const SyncItemSnapshot& b, SyncFieldGroup group);
Resolution merge(const SyncItemSnapshot& local, const SyncItemSnapshot& remote);
// The identifier that survives of two duplicates: the smaller, the first when equal.
QString dedupWinner(const QString& a, const QString& b);

// Unicode scalar order after canonical normalisation.
bool textPrecedes(const QString& a, const QString& b);

} // namespace SyncMergePolicy
