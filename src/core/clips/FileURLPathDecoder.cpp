#include "core/clips/FileURLPathDecoder.h"

#include "core/clips/ClipClassification.h"
#include "core/clips/PlainTextDecoding.h"
#include "platform/ClipboardTypes.h"

#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

QString nulTrimmed(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QChar(0))
        ++start;
    while (end > start && text.at(end - 1) == QChar(0))
        --end;
    return text.mid(start, end - start);
}

int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The path of a file URL, decoded once; none when empty or holding a NUL, which no
// file name can.
std::optional<QString> concretePath(const QUrl& url) {
    const QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty() || path.contains(QChar(0)))
        return std::nullopt;
    return path;
}

std::optional<QUrl> fileURL(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("file"))
        return std::nullopt;
    return url;
}

class Collector {
public:
    void take(const QString& path) {
        if (path.isEmpty() || seen_.contains(path))
            return;
        seen_.insert(path);
        paths_.append(path);
    }
    void take(const QStringList& paths) {
        for (const QString& path : paths)
            take(path);
    }
    const QStringList& paths() const { return paths_; }

private:
    QSet<QString> seen_;
    QStringList paths_;
};

QStringList embeddedFileURLs(const QByteArray& data) {
    QStringList result;
    const auto text = PlainTextDecoding::decodeUTF8(data);
    if (!text || text->isEmpty())
        return result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = text->indexOf(QLatin1String("file://"), from);
        if (start < 0)
            break;
        const qsizetype nul = text->indexOf(QChar(0), start);
        const QString candidate = text->mid(start, nul < 0 ? -1 : nul - start);
        if (const auto path = FileURLPathDecoder::filesystemPath(candidate))
            result.append(*path);
        if (nul < 0)
            break;
        from = nul + 1;
    }
    return result;
}

QStringList fileURLDataPaths(const QByteArray& data) {
    QStringList result;
    // The bytes as the string form of an absolute URL.
    if (const auto asText = PlainTextDecoding::decodeUTF8(data))
        if (const auto url = fileURL(*asText))
            if (const auto path = concretePath(*url))
                result.append(*path);
    if (const auto text = PlainTextDecoding::decodeUTF8(data)) {
        const QString trimmed = nulTrimmed(trimmedClipText(*text));
        if (!trimmed.startsWith(QLatin1String("<?xml")) && !trimmed.contains(QLatin1String("<plist")))
            if (const auto path = FileURLPathDecoder::filesystemPath(trimmed))
                result.append(*path);
    }
    result.append(embeddedFileURLs(data));
    result.removeDuplicates();
    return result;
}

QStringList fileNameListPaths(const QByteArray& data) {
    QStringList result;
    const auto strings = FileURLPathDecoder::propertyListStrings(data);
    if (!strings)
        return result;
    for (const QString& string : *strings)
        if (const auto path = FileURLPathDecoder::filesystemPath(string))
            result.append(*path);
    return result;
}

std::optional<QStringList> xmlPropertyListStrings(const QByteArray& data) {
    QXmlStreamReader xml(data);
    QStringList strings;
    int depth = 0;
    bool sawArray = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const auto name = xml.name();
            if (depth == 1 && name != QLatin1String("plist"))
                return std::nullopt;
            if (depth == 2) {
                if (name != QLatin1String("array") || sawArray)
                    return std::nullopt;
                sawArray = true;
            }
            if (depth == 3) {
                if (name != QLatin1String("string"))
                    return std::nullopt;
                strings.append(xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement));
                --depth;
            }
            if (depth > 3)
                return std::nullopt;
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    if (xml.hasError() || !sawArray)
        return std::nullopt;
    return strings;
}

// The binary form: "bplist00", objects, an offset table and a 32-byte trailer.
class BinaryPropertyList {
public:
    explicit BinaryPropertyList(const QByteArray& data) : data_(data) {}

    std::optional<QStringList> arrayOfStrings() {
        if (data_.size() < 8 + 32 || !data_.startsWith("bplist00"))
            return std::nullopt;
        const qsizetype trailer = data_.size() - 32;
        offsetSize_ = byteAt(trailer + 6);
        refSize_ = byteAt(trailer + 7);
        const auto count = uintAt(trailer + 8, 8);
        const auto top = uintAt(trailer + 16, 8);
        const auto tableOffset = uintAt(trailer + 24, 8);
        if (!count || !top || !tableOffset || offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 ||
            refSize_ > 8)
            return std::nullopt;
        objectCount_ = *count;
        tableOffset_ = *tableOffset;
        if (objectCount_ > quint64(data_.size()) || tableOffset_ >= quint64(trailer) ||
            (quint64(trailer) - tableOffset_) / quint64(offsetSize_) < objectCount_)
            return std::nullopt;
        const auto root = objectOffset(*top);
        if (!root)
            return std::nullopt;
        const int marker = byteAt(*root);
        if ((marker >> 4) != 0xA)
            return std::nullopt;
        qsizetype position = *root + 1;
        const auto length = lengthOf(marker, position);
        if (!length || *length > objectCount_)
            return std::nullopt;
        QStringList strings;
        for (quint64 i = 0; i < *length; ++i) {
            const auto ref = uintAt(position + qsizetype(i) * refSize_, refSize_);
            if (!ref)
                return std::nullopt;
            const auto string = stringObject(*ref);
            if (!string)
                return std::nullopt;
            strings.append(*string);
        }
        return strings;
    }

private:
    int byteAt(qsizetype at) const {
        return at >= 0 && at < data_.size() ? static_cast<unsigned char>(data_.at(at)) : -1;
    }

    std::optional<quint64> uintAt(qsizetype at, int size) const {
        if (at < 0 || size < 1 || size > 8 || at > data_.size() - size)
            return std::nullopt;
        quint64 value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | static_cast<unsigned char>(data_.at(at + i));
        return value;
    }

    std::optional<qsizetype> objectOffset(quint64 ref) const {
        if (ref >= objectCount_)
            return std::nullopt;
        const auto offset = uintAt(qsizetype(tableOffset_ + ref * quint64(offsetSize_)), offsetSize_);
        if (!offset || *offset < 8 || *offset >= tableOffset_)
            return std::nullopt;
        return qsizetype(*offset);
    }

    // The element count of an object; `position` moves past an extended count.
    std::optional<quint64> lengthOf(int marker, qsizetype& position) const {
        const int low = marker & 0xF;
        if (low != 0xF)
            return quint64(low);
        const int intMarker = byteAt(position);
        if ((intMarker >> 4) != 0x1 || (intMarker & 0xF) > 3)
            return std::nullopt;
        const int size = 1 << (intMarker & 0xF);
        const auto value = uintAt(position + 1, size);
        position += 1 + size;
        return value;
    }

    std::optional<QString> stringObject(quint64 ref) const {
        const auto offset = objectOffset(ref);
        if (!offset)
            return std::nullopt;
        const int marker = byteAt(*offset);
        qsizetype position = *offset + 1;
        const auto length = lengthOf(marker, position);
        if (!length || *length > quint64(data_.size()))
            return std::nullopt;
        const qsizetype count = qsizetype(*length);
        if ((marker >> 4) == 0x5) {
            if (position > data_.size() - count)
                return std::nullopt;
            return QString::fromLatin1(data_.mid(position, count));
        }
        if ((marker >> 4) == 0x6) {
            if (count > data_.size() / 2 || position > data_.size() - 2 * count)
                return std::nullopt;
            QByteArray bytes("\xFE\xFF", 2);
            bytes += data_.mid(position, 2 * count);
            return PlainTextDecoding::decodeUTF16(bytes);
        }
        return std::nullopt;
    }

    const QByteArray& data_;
    int offsetSize_ = 0;
    int refSize_ = 0;
    quint64 objectCount_ = 0;
    quint64 tableOffset_ = 0;
};

} // namespace

std::optional<QString> FileURLPathDecoder::strictPercentDecoded(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    const QByteArray utf8 = text.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8.at(i);
        if (c != '%') {
            bytes.append(c);
            continue;
        }
        if (i + 2 >= utf8.size())
            return std::nullopt;
        const int hi = hexValue(static_cast<unsigned char>(utf8.at(i + 1)));
        const int lo = hexValue(static_cast<unsigned char>(utf8.at(i + 2)));
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes.append(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return PlainTextDecoding::decodeUTF8(bytes);
}

std::optional<QString> FileURLPathDecoder::filesystemPath(const QString& reference) {
    QString text = nulTrimmed(trimmedClipText(reference));
    if (text.isEmpty())
        return std::nullopt;
    if (text.startsWith(QLatin1String("/file://")))
        text.remove(0, 1);
    if (text.startsWith(QLatin1String("file://"))) {
        const auto url = fileURL(text);
        if (!url)
            return std::nullopt;
        return concretePath(*url);
    }
    if (text.startsWith(u'/')) {
        const auto decoded = strictPercentDecoded(text);
        const QString path = decoded.value_or(text);
        if (path.contains(QChar(0)))
            return std::nullopt;
        return path;
    }
    return std::nullopt;
}

std::optional<QStringList> FileURLPathDecoder::propertyListStrings(const QByteArray& data) {
    if (data.startsWith("bplist"))
        return BinaryPropertyList(data).arrayOfStrings();
    return xmlPropertyListStrings(data);
}

QStringList FileURLPathDecoder::paths(const Representations& representations) {
    Collector taken;
    bool hasFileURL = false;
    for (const Representation& representation : representations) {
        if (representation.uti != ClipboardTypes::fileURL)
            continue;
        hasFileURL = true;
        taken.take(fileURLDataPaths(representation.data));
    }
    if (hasFileURL)
        return taken.paths();

    const auto fromEach = [&](const QString& uti, auto decodeOne) {
        for (const Representation& representation : representations)
            if (representation.uti == uti)
                taken.take(decodeOne(representation.data));
        return !taken.paths().isEmpty();
    };
    if (fromEach(ClipboardTypes::filenamesPboardType, fileNameListPaths) ||
        fromEach(ClipboardTypes::legacyURLPboardType, fileNameListPaths) ||
        fromEach(ClipboardTypes::furlPboardType, fileURLDataPaths))
        return taken.paths();
    for (const Representation& representation : representations) {
        if (!representation.uti.startsWith(QLatin1String("dyn.ah62")))
            continue;
        taken.take(fileNameListPaths(representation.data));
        taken.take(embeddedFileURLs(representation.data));
    }
    return taken.paths();
}
