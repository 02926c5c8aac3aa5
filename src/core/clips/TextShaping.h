#pragma once
// Titles, stored-size limits, shown prefixes and the one normal form of clip text.
#include <QString>
#include <QStringList>

namespace TitleHeuristic {
// Space, U+21A9, U+FE0E, space: put between joined lines of a title.
const QString& lineBreakSymbol();
// One line whole; several joined with the symbol and cut to 200 characters.
QString title(const QString& plainText);
// The first normalised line.
QString name(const QString& plainText);
// The non-empty lines with runs of spaces and tabs made one space, trimmed.
QStringList normalizedLines(const QString& text);
} // namespace TitleHeuristic

namespace StoragePolicy {
inline constexpr int inlineBlobThreshold = 32768;
inline constexpr int plainTextIndexLimit = 8192;
inline constexpr int ocrTextIndexLimit = 16384;
inline constexpr int previewInitialLimit = 8192;
inline constexpr int previewChunkSize = 65536;
// The longest run of whole characters from the start whose UTF-8 size fits.
QString truncateToByteLimit(const QString& text, qsizetype maxBytes);
} // namespace StoragePolicy

struct PlainTextChunk {
    QString text;
    qint64 byteOffset = 0;
    qint64 nextByteOffset = 0;
    qint64 totalByteSize = 0;
    bool isFinal = false;
    bool operator==(const PlainTextChunk&) const = default;
};

struct PlainTextPreview {
    QString text;
    bool isTruncated = false;
    qint64 totalCharacterCount = 0;

    static PlainTextPreview make(const QString& text, qint64 totalByteSize, qint64 displayLimit);
    bool operator==(const PlainTextPreview&) const = default;
};

namespace TextNormalizer {
// CR LF and lone CR become LF, the ends are trimmed, and the text is composed (NFC).
QString normalize(const QString& text);
} // namespace TextNormalizer
