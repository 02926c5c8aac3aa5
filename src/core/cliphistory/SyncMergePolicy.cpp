#include "core/cliphistory/SyncMergePolicy.h"

#include <algorithm>

namespace SyncMergePolicy {

namespace {

SyncTimestamp stamp(const SyncItemSnapshot& s, SyncFieldGroup group) {
    return s.clocks.clockFor(group).value_or(s.updatedAt);
}

QList<uint> scalars(const QString& text) {
    return text.normalized(QString::NormalizationForm_C).toUcs4();
}

bool textEqual(const QString& a, const QString& b) {
    return scalars(a) == scalars(b);
}

} // namespace

bool textPrecedes(const QString& a, const QString& b) {
    const QList<uint> x = scalars(a);
    const QList<uint> y = scalars(b);
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

bool wins(const SyncItemSnapshot& a, const SyncItemSnapshot& over, SyncFieldGroup group) {
    const SyncTimestamp mine = stamp(a, group);
    const SyncTimestamp theirs = stamp(over, group);
    if (mine == theirs) {
        const QString myKey = a.originDevice + a.syncUUID;
        const QString theirKey = over.originDevice + over.syncUUID;
        if (textEqual(myKey, theirKey))
            return false;
        return textPrecedes(myKey, theirKey);
    }
    return mine > theirs;
}

bool differs(const SyncItemSnapshot& a, const SyncItemSnapshot& b, SyncFieldGroup group) {
    switch (group) {
    case SyncFieldGroup::content:
        return a.contentHash != b.contentHash || a.preview != b.preview || a.kind != b.kind ||
               a.subkind != b.subkind;
    case SyncFieldGroup::metadata:
        return a.isSnippet != b.isSnippet || a.snippetOrder != b.snippetOrder ||
               a.customTitle != b.customTitle || a.manualCategoryID != b.manualCategoryID ||
               a.snippetAbbreviation != b.snippetAbbreviation ||
               a.snippetExpansionEnabled != b.snippetExpansionEnabled;
    case SyncFieldGroup::lifecycle:
        return a.deletedAt != b.deletedAt;
    }
    return false;
}

Resolution merge(const SyncItemSnapshot& local, const SyncItemSnapshot& remote) {
    SyncItemSnapshot merged = local;
    bool localWon = false;
    bool remoteWonContent = false;

    const bool rc = wins(remote, local, SyncFieldGroup::content);
    const bool dc = differs(local, remote, SyncFieldGroup::content);
    if (rc) {
        merged.kind = remote.kind;
        merged.subkind = remote.subkind;
        merged.sourceBundle = remote.sourceBundle;
        merged.sourceName = remote.sourceName;
        merged.preview = remote.preview;
        merged.plainText = remote.plainText;
        merged.contentHash = remote.contentHash;
        merged.byteSize = remote.byteSize;
        merged.reps = remote.reps;
        merged.contentComplete = remote.contentComplete;
        merged.thumbPNG = remote.thumbPNG;
        merged.assetKey = remote.assetKey;
        merged.assetState = (local.assetState == 9 && !dc) ? 9 : remote.assetState;
        if (remote.assetByteSize)
            merged.assetByteSize = remote.assetByteSize;
        merged.clocks.content = remote.clocks.content.value_or(remote.updatedAt);
        remoteWonContent = dc;
    } else if (dc) {
        localWon = true;
    } else if (remote.assetState != 9 && local.assetState < remote.assetState) {
        merged.assetState = remote.assetState;
        if (remote.assetKey)
            merged.assetKey = remote.assetKey;
        if (remote.assetByteSize)
            merged.assetByteSize = remote.assetByteSize;
    }

    if (wins(remote, local, SyncFieldGroup::metadata)) {
        merged.isSnippet = remote.isSnippet;
        merged.snippetOrder = remote.snippetOrder;
        merged.customTitle = remote.customTitle;
        merged.manualCategoryID = remote.manualCategoryID;
        merged.snippetAbbreviation = remote.snippetAbbreviation;
        merged.snippetExpansionEnabled = remote.snippetExpansionEnabled;
        merged.clocks.metadata = remote.clocks.metadata.value_or(remote.updatedAt);
    } else if (differs(local, remote, SyncFieldGroup::metadata)) {
        localWon = true;
    }

    // Recognised text: a finished result beats a pending one; otherwise it follows content.
    const bool localPending = local.ocrStatus == 0;
    const bool remotePending = remote.ocrStatus == 0;
    const auto takeRemoteOcr = [&] {
        merged.ocrText = remote.ocrText;
        merged.ocrStatus = remote.ocrStatus;
    };
    if (localPending && !remotePending) {
        takeRemoteOcr();
    } else if (!localPending && remotePending) {
        localWon = true;
    } else if (merged.contentHash != remote.contentHash) {
        // Recognised text of other content does not apply.
    } else if (local.ocrStatus == remote.ocrStatus && local.ocrText == remote.ocrText) {
        // Nothing to change.
    } else if (rc) {
        takeRemoteOcr();
    }

    merged.lastUsedAt = remote.lastUsedAt >= local.lastUsedAt ? remote.lastUsedAt : local.lastUsedAt;
    merged.createdAt = remote.createdAt < local.createdAt ? remote.createdAt : local.createdAt;
    if (local.lastUsedAt > remote.lastUsedAt)
        localWon = true;

    if (wins(remote, local, SyncFieldGroup::lifecycle)) {
        merged.deletedAt = remote.deletedAt;
        merged.clocks.lifecycle = remote.clocks.lifecycle.value_or(remote.updatedAt);
    } else if (local.deletedAt != remote.deletedAt) {
        localWon = true;
    }

    merged.updatedAt = remote.updatedAt >= local.updatedAt ? remote.updatedAt : local.updatedAt;
    merged.originDevice =
        textPrecedes(remote.originDevice, local.originDevice) ? remote.originDevice : local.originDevice;
    return {merged, localWon, remoteWonContent};
}

QString dedupWinner(const QString& a, const QString& b) {
    return textPrecedes(b, a) ? b : a;
}

} // namespace SyncMergePolicy
