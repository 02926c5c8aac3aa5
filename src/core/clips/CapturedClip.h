#pragma once
// One recorded clipboard entry, as the clipboard reader makes it.
#include "core/clips/ClipKind.h"
#include "core/clips/ClipSubkind.h"
#include "core/clips/Representation.h"
#include "core/clips/SourceApp.h"

#include <QDateTime>

struct CapturedClip {
    ClipKind kind = ClipKind::other;
    ClipSubkind subkind = ClipSubkind::none;
    Representations representations;
    std::optional<QString> plainText;
    QString preview;
    QString contentHash;
    std::optional<SourceApp> source;
    std::optional<QByteArray> thumbnailPNG;
    qint64 totalBytes = 0;
    QDateTime capturedAt;

    bool operator==(const CapturedClip&) const = default;
};

inline size_t qHash(const CapturedClip& clip, size_t seed = 0) {
    return qHashMulti(seed, clip.kind, clip.subkind, clip.representations, clip.plainText.value_or(QString()),
                      clip.preview, clip.contentHash, clip.source.value_or(SourceApp{}),
                      clip.thumbnailPNG.value_or(QByteArray()), clip.totalBytes, clip.capturedAt);
}
