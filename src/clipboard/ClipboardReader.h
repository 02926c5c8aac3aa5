#pragma once
// Turns a look at the clipboard into a recorded clip: drops what must not be recorded,
// classifies, derives the text, previews, fingerprints and thumbnails.
#include "clipboard/ClipboardSource.h"
#include "clipboard/ThumbnailMaker.h"
#include "core/clips/CaptureConfig.h"
#include "core/clips/CapturedClip.h"

#include <QDateTime>
#include <optional>
#include <utility>

struct ClipboardReader {
    ThumbnailMaker thumbnailMaker;

    // None when the content is not to be recorded.
    std::optional<CapturedClip> makeClip(const RawClipboard& raw, const CaptureConfig& config,
                                         const QDateTime& now) const;

    static std::optional<QString> derivePlainText(const Representations& representations);
    static QString preview(ClipKind kind, const std::optional<QString>& plainText,
                           const Representations& representations, const std::optional<SourceApp>& source);

    static QStringList allPlainTextCandidates(const Representations& representations);
    static QString strippedHTML(const QString& html);
    // The data and type of the preferred plain-text representation.
    static std::optional<std::pair<QByteArray, QString>>
    plainTextData(const Representations& representations);
    static ClipSubkind detectSubkind(ClipKind kind, const std::optional<QString>& plainText,
                                     const Representations& representations);
    static std::optional<QByteArray> firstImageData(const Representations& representations);
    static QString contentHash(ClipKind kind, const Representations& representations,
                               const std::optional<QString>& plainText);
    static std::optional<QString> proprietaryPayloadLabel(const Representations& representations);
    static std::optional<QString> imageDimensionsTitle(const std::optional<QByteArray>& data);
};
