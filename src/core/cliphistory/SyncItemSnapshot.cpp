#include "core/cliphistory/SyncItemSnapshot.h"

namespace {

// A present/absent marker, then the value when present.
template <typename T> size_t hashOptional(const std::optional<T>& value, size_t seed) {
    return value ? qHashMulti(seed, true, *value) : qHash(false, seed);
}

} // namespace

size_t qHash(const SyncItemSnapshot& s, size_t seed) noexcept {
    seed = qHashMulti(seed, s.syncUUID, s.kind);
    seed = hashOptional(s.subkind, seed);
    seed = hashOptional(s.sourceBundle, seed);
    seed = hashOptional(s.sourceName, seed);
    seed = qHash(s.preview, seed);
    seed = hashOptional(s.plainText, seed);
    seed = qHashMulti(seed, s.contentHash, s.byteSize, s.isSnippet);
    seed = hashOptional(s.snippetOrder, seed);
    seed = hashOptional(s.customTitle, seed);
    seed = hashOptional(s.manualCategoryID, seed);
    seed = hashOptional(s.snippetAbbreviation, seed);
    seed = qHash(s.snippetExpansionEnabled, seed);
    seed = hashOptional(s.ocrText, seed);
    seed = qHashMulti(seed, s.ocrStatus, s.createdAt, s.updatedAt, s.lastUsedAt);
    seed = hashOptional(s.deletedAt, seed);
    seed = qHashMulti(seed, s.originDevice, s.clocks);
    seed = qHashRange(s.reps.begin(), s.reps.end(), seed);
    seed = qHash(s.contentComplete, seed);
    seed = hashOptional(s.thumbPNG, seed);
    seed = hashOptional(s.assetKey, seed);
    seed = qHash(s.assetState, seed);
    return hashOptional(s.assetByteSize, seed);
}
