// Random bytes into the readers of other programs' clipboard content: the text decoders,
// the file-URL decoder, the colour parser and the whole clipboard reader. The first byte
// picks the target.
#include "clipboard/ClipboardReader.h"
#include "clipboard/SourceAttribution.h"
#include "core/clips/ClipColor.h"
#include "core/clips/ClipItem.h"
#include "core/clips/ClipboardWritePlanner.h"
#include "core/clips/FileURLPathDecoder.h"
#include "core/clips/PlainTextDecoding.h"
#include "core/clips/TextShaping.h"
#include "platform/ClipboardTypes.h"

#include <QJsonDocument>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

const QStringList& types() {
    static const QStringList list{ClipboardTypes::plainText,
                                  ClipboardTypes::text,
                                  ClipboardTypes::utf16PlainText,
                                  ClipboardTypes::html,
                                  ClipboardTypes::rtf,
                                  ClipboardTypes::url,
                                  ClipboardTypes::fileURL,
                                  ClipboardTypes::filenamesPboardType,
                                  ClipboardTypes::legacyURLPboardType,
                                  ClipboardTypes::furlPboardType,
                                  ClipboardTypes::png,
                                  ClipboardTypes::color,
                                  ClipboardTypes::source,
                                  QStringLiteral("dyn.ah62x")};
    return list;
}

// Splits the bytes into representations: each starts with a type byte and a length byte.
Representations representations(const QByteArray& bytes) {
    Representations result;
    qsizetype at = 0;
    while (at + 2 <= bytes.size() && result.size() < 8) {
        const QString uti = types().at(static_cast<unsigned char>(bytes.at(at)) % types().size());
        const qsizetype length =
            std::min<qsizetype>(static_cast<unsigned char>(bytes.at(at + 1)) * 16, bytes.size() - at - 2);
        result.append({uti, bytes.mid(at + 2, length)});
        at += 2 + length;
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    switch (data[0] % 6) {
    case 0: {
        for (const QString& uti : PlainTextDecoding::preferredTextTypes()) {
            const auto prefix = PlainTextDecoding::decodePrefix(bytes, uti);
            if (const auto whole = PlainTextDecoding::decode(bytes, uti))
                check(prefix == whole);
        }
        if (const auto text = PlainTextDecoding::decodeUTF8(bytes)) {
            check(text->toUtf8() == bytes);
            TitleHeuristic::title(*text);
            const QString cut = StoragePolicy::truncateToByteLimit(*text, bytes.size() / 2);
            check(cut.toUtf8().size() <= bytes.size() / 2 || cut == *text);
        }
        break;
    }
    case 1: {
        const QString text = QString::fromUtf8(bytes);
        if (const auto path = FileURLPathDecoder::filesystemPath(text))
            check(!path->isEmpty() && !path->contains(QChar(0)));
        FileURLPathDecoder::propertyListStrings(bytes);
        for (const QString& uti :
             {ClipboardTypes::fileURL, ClipboardTypes::filenamesPboardType, ClipboardTypes::furlPboardType})
            for (const QString& path : FileURLPathDecoder::paths({{uti, bytes}}))
                check(!path.isEmpty());
        break;
    }
    case 2: {
        const QString text = QString::fromUtf8(bytes);
        if (const auto color = ClipColor::parse(text)) {
            check(color->red() >= 0 && color->red() <= 255 && color->alpha() >= 0 && color->alpha() <= 1);
            check(ClipColor::parse(color->hex()).has_value());
            color->formats();
        }
        ClipColor::preferredDisplayText(text.split(u'|'));
        break;
    }
    case 3: {
        const Representations reps = representations(bytes);
        ClipboardReader reader{ThumbnailMaker{64}};
        const RawClipboard raw{1, reps, std::nullopt, std::nullopt};
        if (const auto clip =
                reader.makeClip(raw, CaptureConfig{}, QDateTime::fromSecsSinceEpoch(0, Qt::UTC)))
            check(clip->contentHash.size() == 64 && !clip->representations.isEmpty());
        ClipboardWritePlanner::itemGroups(reps);
        break;
    }
    case 4:
        SourceAttribution::markerApplicationID(bytes);
        break;
    case 5:
        ClipItem::fromJson(QJsonDocument::fromJson(bytes).object());
        break;
    }
    return 0;
}
