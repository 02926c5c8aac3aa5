#include "clipboard/ClipboardReader.h"

#include "core/clips/ClipClassification.h"
#include "core/clips/ClipColor.h"
#include "core/clips/ContentHash.h"
#include "core/clips/FileURLPathDecoder.h"
#include "core/clips/PlainTextDecoding.h"
#include "core/clips/TextShaping.h"
#include "platform/ClipboardTypes.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

constexpr qsizetype plainTextPrefixBytes = 8192;
constexpr qsizetype htmlPrefixBytes = 16384;
constexpr qsizetype labelPrefixBytes = 4096;

QString lastPathComponent(const QString& path) {
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    const QString component = slash < 0 ? trimmed : trimmed.mid(slash + 1);
    return component.isEmpty() ? trimmed : component;
}

QString pathExtension(const QString& path) {
    const QString component = lastPathComponent(path);
    const qsizetype dot = component.lastIndexOf(u'.');
    return dot < 0 ? QString() : component.mid(dot + 1);
}

} // namespace

QStringList ClipboardReader::allPlainTextCandidates(const Representations& representations) {
    QStringList candidates;
    for (const QString& uti : PlainTextDecoding::preferredTextTypes())
        for (const Representation& representation : representations)
            if (representation.uti == uti)
                if (const auto text =
                        PlainTextDecoding::decodePrefix(representation.data.left(plainTextPrefixBytes), uti);
                    text && !text->isEmpty())
                    candidates.append(*text);
    return candidates;
}

QString ClipboardReader::strippedHTML(const QString& html) {
    static const QRegularExpression comments(QStringLiteral("<!--[\\s\\S]*?-->"));
    static const QRegularExpression cutComment(QStringLiteral("<!--[\\s\\S]*$"));
    static const QRegularExpression tags(QStringLiteral("<[^>]+>"));
    static const QRegularExpression cutTag(QStringLiteral("<[a-zA-Z/!][^>]*$"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    QString text = html;
    text.replace(comments, QStringLiteral(" "));
    text.replace(cutComment, QStringLiteral(" "));
    text.replace(tags, QStringLiteral(" "));
    text.replace(cutTag, QStringLiteral(" "));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    text.replace(spaces, QStringLiteral(" "));
    return trimmedClipText(text);
}

std::optional<std::pair<QByteArray, QString>>
ClipboardReader::plainTextData(const Representations& representations) {
    for (const QString& uti : PlainTextDecoding::preferredTextTypes())
        if (const Representation* representation = firstOfType(representations, uti))
            return std::make_pair(representation->data, uti);
    return std::nullopt;
}

std::optional<QString> ClipboardReader::derivePlainText(const Representations& representations) {
    QStringList candidates = allPlainTextCandidates(representations);
    if (const Representation* html = firstOfType(representations, ClipboardTypes::html))
        if (const auto text =
                PlainTextDecoding::decodePrefix(html->data.left(htmlPrefixBytes), ClipboardTypes::html)) {
            const QString stripped = strippedHTML(*text);
            if (!stripped.isEmpty())
                candidates.append(stripped);
        }
    if (const auto color = ClipColor::preferredDisplayText(candidates))
        return color;
    if (const auto data = plainTextData(representations))
        return PlainTextDecoding::decodePrefix(data->first.left(plainTextPrefixBytes), data->second);
    if (candidates.isEmpty())
        return std::nullopt;
    return candidates.first();
}

std::optional<QByteArray> ClipboardReader::firstImageData(const Representations& representations) {
    for (const Representation& representation : representations)
        if (ClipboardTypes::isImage(representation.uti))
            return representation.data;
    return std::nullopt;
}

ClipSubkind ClipboardReader::detectSubkind(ClipKind kind, const std::optional<QString>& plainText,
                                           const Representations& representations) {
    if (kind == ClipKind::fileURL) {
        const QStringList paths = FileURLPathDecoder::paths(representations);
        if (paths.size() == 1) {
            const QString extension = pathExtension(paths.first());
            if (ClipboardTypes::isImageFileExtension(extension))
                return ClipSubkind::imageFile;
            if (ClipboardTypes::isVideoFileExtension(extension))
                return ClipSubkind::videoFile;
            if (ClipboardTypes::isAudioFileExtension(extension))
                return ClipSubkind::audioFile;
            if (ClipboardTypes::isArchiveFileExtension(extension))
                return ClipSubkind::archiveFile;
            if (ClipboardTypes::isDocumentFileExtension(extension))
                return ClipSubkind::documentFile;
        }
    }
    return ClipSubkinds::detect(kind, plainText);
}

QString ClipboardReader::contentHash(ClipKind kind, const Representations& representations,
                                     const std::optional<QString>& plainText) {
    if (kind == ClipKind::fileURL)
        return ContentHash::fileURLs(FileURLPathDecoder::paths(representations));
    if (kind == ClipKind::image)
        return ContentHash::image(firstImageData(representations).value_or(QByteArray()));
    if (const auto data = plainTextData(representations))
        return ContentHash::textData(data->first);
    if (plainText && !plainText->isEmpty())
        return ContentHash::text(*plainText);
    return ContentHash::representations(representations);
}

std::optional<QString> ClipboardReader::proprietaryPayloadLabel(const Representations& representations) {
    const Representation* html = firstOfType(representations, ClipboardTypes::html);
    if (!html)
        return std::nullopt;
    const auto text =
        PlainTextDecoding::decodePrefix(html->data.left(labelPrefixBytes), ClipboardTypes::html);
    if (!text)
        return std::nullopt;
    if (text->contains(QLatin1String("(figma)")) || text->contains(QLatin1String("(figmeta)")))
        return QStringLiteral("Figma");
    if (text->contains(QLatin1String("google-sheets-html-origin")))
        return QStringLiteral("Google Sheets");
    if (text->contains(QLatin1String("docs-internal-guid-")))
        return QStringLiteral("Google Docs");
    return std::nullopt;
}

std::optional<QString> ClipboardReader::imageDimensionsTitle(const std::optional<QByteArray>& data) {
    if (!data)
        return std::nullopt;
    const auto size = ThumbnailMaker::pixelSize(*data);
    if (!size)
        return std::nullopt;
    return QStringLiteral("%1 \u00D7 %2").arg(size->width()).arg(size->height());
}

QString ClipboardReader::preview(ClipKind kind, const std::optional<QString>& plainText,
                                 const Representations& representations,
                                 const std::optional<SourceApp>& source) {
    const auto label = proprietaryPayloadLabel(representations);
    std::optional<QString> body;
    if (plainText && !plainText->isEmpty()) {
        body = TitleHeuristic::title(*plainText);
    } else if (kind == ClipKind::color) {
        body = QStringLiteral("Color");
    } else if (kind == ClipKind::fileURL) {
        const QStringList paths = FileURLPathDecoder::paths(representations);
        body = paths.isEmpty() ? QStringLiteral("File") : lastPathComponent(paths.first());
    } else if (kind == ClipKind::image) {
        body = imageDimensionsTitle(firstImageData(representations)).value_or(QStringLiteral("Image"));
    }
    if (label)
        return body ? *label + QStringLiteral(" \u00B7 ") + *body : *label;
    if (body)
        return *body;
    if (source && source->name)
        return *source->name;
    return QStringLiteral("Clip");
}

std::optional<CapturedClip> ClipboardReader::makeClip(const RawClipboard& raw, const CaptureConfig& config,
                                                      const QDateTime& now) const {
    for (const Representation& representation : raw.representations)
        if (ClipboardTypes::doNotRecordMarkers().contains(representation.uti))
            return std::nullopt;
    const std::optional<QString> sourceID = raw.source ? raw.source->applicationID : std::nullopt;
    if (!config.allowsCaptureFromApplicationID(sourceID))
        return std::nullopt;
    if (config.mode == CaptureConfig::Mode::blacklist && raw.activeApplicationID &&
        (!sourceID || *sourceID != *raw.activeApplicationID) &&
        !config.allowsCaptureFromApplicationID(raw.activeApplicationID))
        return std::nullopt;

    Representations kept;
    for (const Representation& representation : raw.representations)
        if (!ClipboardTypes::metadataMarkers().contains(representation.uti))
            kept.append(representation);
    if (kept.isEmpty())
        return std::nullopt;

    CapturedClip clip;
    clip.plainText = derivePlainText(kept);
    QStringList types;
    for (const Representation& representation : kept)
        types.append(representation.uti);
    clip.kind = ClipKinds::classify(types, clip.plainText);
    if (clip.kind == ClipKind::other) {
        for (const QString& path : FileURLPathDecoder::paths(kept)) {
            if (QFileInfo::exists(path)) {
                clip.kind = ClipKind::fileURL;
                break;
            }
        }
    }
    clip.subkind = detectSubkind(clip.kind, clip.plainText, kept);
    clip.contentHash = contentHash(clip.kind, kept, clip.plainText);
    clip.preview = preview(clip.kind, clip.plainText, kept, raw.source);
    if (clip.kind == ClipKind::image) {
        clip.thumbnailPNG = thumbnailMaker.makePNG(firstImageData(kept));
    } else if (clip.kind == ClipKind::fileURL && clip.subkind == ClipSubkind::videoFile) {
        const QStringList paths = FileURLPathDecoder::paths(kept);
        if (!paths.isEmpty())
            clip.thumbnailPNG = VideoThumbnailMaker::firstFramePNG(paths.first(), thumbnailMaker.maxPixel);
    }
    for (const Representation& representation : kept)
        clip.totalBytes += representation.byteSize();
    clip.representations = kept;
    clip.source = raw.source;
    clip.capturedAt = now;
    return clip;
}
