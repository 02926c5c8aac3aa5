#pragma once
// The record by which one clip travels between devices. Kind, subkind, recognition status
// and source are held in their raw forms. Optional fields default to absent; the others are
// to be set when building one.
#include "core/cliphistory/SyncClocks.h"
#include "core/cliphistory/SyncRep.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

struct SyncItemSnapshot {
    QString syncUUID;
    QString kind;
    std::optional<QString> subkind;
    std::optional<QString> sourceBundle;
    std::optional<QString> sourceName;
    QString preview;
    std::optional<QString> plainText;
    QString contentHash;
    qint64 byteSize = 0;
    bool isSnippet = false;
    std::optional<qint64> snippetOrder;
    std::optional<QString> customTitle;
    std::optional<QString> manualCategoryID;
    std::optional<QString> snippetAbbreviation;
    bool snippetExpansionEnabled = false;
    std::optional<QString> ocrText;
    // 0 pending, 1 done, 2 failed.
    qint64 ocrStatus = 0;
    SyncTimestamp createdAt = 0;
    SyncTimestamp updatedAt = 0;
    SyncTimestamp lastUsedAt = 0;
    std::optional<SyncTimestamp> deletedAt;
    QString originDevice;
    SyncClocks clocks;
    QList<SyncRep> reps;
    bool contentComplete = false;
    std::optional<QByteArray> thumbPNG;
    std::optional<QByteArray> assetKey;
    qint64 assetState = 0;
    std::optional<qint64> assetByteSize;

    bool operator==(const SyncItemSnapshot&) const = default;
};

size_t qHash(const SyncItemSnapshot& snapshot, size_t seed = 0) noexcept;
