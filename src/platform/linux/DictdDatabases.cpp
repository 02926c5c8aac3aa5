#include "platform/linux/DictdDatabases.h"

#include <QFileInfo>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr QByteArrayView allCharsEntry = "00-database-allchars\t";
// Index lines beginning like this describe the database, not words.
constexpr QByteArrayView databaseEntryPrefix = "00-database-";
// No definition is longer than this; a bigger length is a damaged index.
constexpr quint64 maximumDefinitionLength = 16 * 1024 * 1024;

bool readAt(int fd, char* into, size_t length, quint64 offset) {
    size_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd, into + done, length - done, off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    return true;
}

} // namespace

// A chunk's raw deflate data and the inflation of it so far.
struct DictdDatabase::InflatedChunk::Stream {
    QByteArray compressed;
    z_stream z{};
    bool open = false;
    bool ended = false;
    ~Stream() {
        if (open)
            inflateEnd(&z);
    }
};

DictdDatabase::InflatedChunk::InflatedChunk() = default;
DictdDatabase::InflatedChunk::~InflatedChunk() = default;

void DictdDatabase::InflatedChunk::reset() {
    number_ = ~quint64(0);
    bytes_.clear();
    stream_.reset();
}

std::optional<quint64> DictdDatabase::decodeNumber(QByteArrayView text) {
    if (text.isEmpty() || text.size() > 10)
        return std::nullopt;
    quint64 value = 0;
    for (char c : text) {
        int digit;
        if (c >= 'A' && c <= 'Z')
            digit = c - 'A';
        else if (c >= 'a' && c <= 'z')
            digit = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            digit = c - '0' + 52;
        else if (c == '+')
            digit = 62;
        else if (c == '/')
            digit = 63;
        else
            return std::nullopt;
        value = value * 64 + quint64(digit);
    }
    return value;
}

QByteArray DictdDatabase::sortKey(QByteArrayView headword, bool allChars) {
    if (allChars) {
        QByteArray key(headword.data(), headword.size());
        for (char& c : key)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        return key;
    }
    const QByteArray lowered = QString::fromUtf8(headword).toLower().toUtf8();
    QByteArray key;
    key.reserve(lowered.size());
    for (char c : lowered) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || std::isalnum(byte) || c == ' ')
            key.append(c);
    }
    return key;
}

std::unique_ptr<DictdDatabase> DictdDatabase::open(const QString& folder, const QString& name) {
    std::unique_ptr<DictdDatabase> database(new DictdDatabase);
    const QString base = folder + '/' + name;
    if (!database->openIndex(base + QStringLiteral(".index")))
        return nullptr;
    if (!database->openText(base + QStringLiteral(".dict.dz")) &&
        !database->openText(base + QStringLiteral(".dict")))
        return nullptr;
    return database;
}

DictdDatabase::~DictdDatabase() {
    if (textFd_ >= 0)
        ::close(textFd_);
}

bool DictdDatabase::openIndex(const QString& path) {
    indexFile_.setFileName(path);
    if (!indexFile_.open(QIODevice::ReadOnly) || indexFile_.size() == 0)
        return false;
    indexSize_ = indexFile_.size();
    index_ = indexFile_.map(0, indexSize_);
    if (!index_)
        return false;
    const QByteArrayView all(reinterpret_cast<const char*>(index_), indexSize_);
    allChars_ =
        all.startsWith(allCharsEntry) || all.indexOf(QByteArray('\n' + allCharsEntry.toByteArray())) >= 0;
    return true;
}

bool DictdDatabase::openText(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    textFd_ = fd;
    if (!path.endsWith(QLatin1String(".dz")))
        return true;
    // gzip header: magic, method, flags, mtime, xfl, os; then the extra field.
    unsigned char header[12];
    if (!readAt(fd, reinterpret_cast<char*>(header), sizeof header, 0) || header[0] != 0x1f ||
        header[1] != 0x8b || header[2] != 8 || !(header[3] & 0x04))
        return false;
    const quint64 extraLength = header[10] | (header[11] << 8);
    QByteArray extra(qsizetype(extraLength), Qt::Uninitialized);
    if (!readAt(fd, extra.data(), extraLength, 12))
        return false;
    quint64 position = 12 + extraLength;
    const auto u16 = [&](qsizetype at) {
        return quint64(static_cast<unsigned char>(extra[at])) |
               quint64(static_cast<unsigned char>(extra[at + 1])) << 8;
    };
    // Sub-fields: two id bytes, a length, the data.
    qsizetype at = 0;
    QList<quint64> chunkSizes;
    while (at + 4 <= extra.size()) {
        const quint64 length = u16(at + 2);
        if (at + 4 + qsizetype(length) > extra.size())
            return false;
        if (extra[at] == 'R' && extra[at + 1] == 'A' && length >= 6) {
            if (u16(at + 4) != 1)
                return false;
            chunkLength_ = u16(at + 6);
            const quint64 count = u16(at + 8);
            if (6 + count * 2 > length || chunkLength_ == 0)
                return false;
            for (quint64 i = 0; i < count; ++i)
                chunkSizes.append(u16(at + 10 + qsizetype(i) * 2));
        }
        at += 4 + qsizetype(length);
    }
    if (chunkSizes.isEmpty())
        return false;
    // The optional name, comment and header checksum come before the data.
    const auto skipText = [&]() {
        char c = 1;
        while (c != 0) {
            if (!readAt(fd, &c, 1, position))
                return false;
            ++position;
        }
        return true;
    };
    if ((header[3] & 0x08) && !skipText())
        return false;
    if ((header[3] & 0x10) && !skipText())
        return false;
    if (header[3] & 0x02)
        position += 2;
    chunkOffsets_.reserve(chunkSizes.size() + 1);
    for (quint64 size : chunkSizes) {
        chunkOffsets_.append(position);
        position += size;
    }
    chunkOffsets_.append(position);
    dictzip_ = true;
    return true;
}

QList<DictdDatabase::Match> DictdDatabase::find(const QString& word) const {
    QList<Match> matches;
    const QByteArray wanted = word.toUtf8();
    if (wanted.isEmpty() || wanted.contains('\t') || wanted.contains('\n') ||
        wanted.startsWith(databaseEntryPrefix))
        return matches;
    const QByteArray key = sortKey(wanted, allChars_);
    const char* data = reinterpret_cast<const char*>(index_);
    const auto lineStart = [&](qint64 at) {
        while (at > 0 && data[at - 1] != '\n')
            --at;
        return at;
    };
    const auto lineEnd = [&](qint64 at) {
        const void* newline = std::memchr(data + at, '\n', size_t(indexSize_ - at));
        return newline ? qint64(static_cast<const char*>(newline) - data) : indexSize_;
    };
    const auto headwordOf = [&](qint64 start, qint64 end) {
        const void* tab = std::memchr(data + start, '\t', size_t(end - start));
        return QByteArrayView(data + start,
                              tab ? static_cast<const char*>(tab) - (data + start) : end - start);
    };
    // The first line whose key is not below the word's.
    qint64 low = 0, high = indexSize_;
    while (low < high) {
        const qint64 middle = lineStart(low + (high - low) / 2);
        const qint64 end = lineEnd(middle);
        if (sortKey(headwordOf(middle, end), allChars_) < key)
            low = end + 1;
        else
            high = middle;
    }
    const QString folded = word.toCaseFolded();
    for (qint64 start = lineStart(std::min(low, indexSize_)); start < indexSize_;) {
        const qint64 end = lineEnd(start);
        const QByteArrayView line(data + start, end - start);
        const QByteArrayView headword = headwordOf(start, end);
        if (sortKey(headword, allChars_) != key)
            break;
        const QList<QByteArrayView> fields = [&] {
            QList<QByteArrayView> parts;
            qsizetype from = 0;
            for (qsizetype i = 0; i <= line.size(); ++i)
                if (i == line.size() || line[i] == '\t') {
                    parts.append(line.sliced(from, i - from));
                    from = i + 1;
                }
            return parts;
        }();
        const QString text = QString::fromUtf8(headword);
        if (fields.size() >= 3 && text.toCaseFolded() == folded) {
            const auto offset = decodeNumber(fields[1]);
            const auto length = decodeNumber(fields[2]);
            if (offset && length)
                matches.append({text, *offset, *length});
        }
        start = end + 1;
    }
    return matches;
}

std::optional<QByteArray> DictdDatabase::read(quint64 offset, quint64 length, InflatedChunk* last) const {
    if (length == 0 || length > maximumDefinitionLength || offset > ~quint64(0) - length)
        return std::nullopt;
    if (!dictzip_) {
        QByteArray text(qsizetype(length), Qt::Uninitialized);
        if (!readAt(textFd_, text.data(), length, offset))
            return std::nullopt;
        return text;
    }
    const quint64 end = offset + length;
    const quint64 firstChunk = offset / chunkLength_;
    const quint64 lastChunk = (end - 1) / chunkLength_;
    if (lastChunk + 1 >= quint64(chunkOffsets_.size()))
        return std::nullopt;
    QByteArray text;
    text.reserve(qsizetype(length));
    InflatedChunk own;
    InflatedChunk& inflated = last ? *last : own;
    for (quint64 chunk = firstChunk; chunk <= lastChunk; ++chunk) {
        const quint64 chunkStart = chunk * chunkLength_;
        // Only the last chunk is cut short: the text ends inside it.
        const quint64 needed = std::min(chunkLength_, end - chunkStart);
        if (inflated.number_ != chunk || !inflated.stream_) {
            auto stream = std::make_unique<InflatedChunk::Stream>();
            const quint64 from = chunkOffsets_[qsizetype(chunk)];
            const quint64 size = chunkOffsets_[qsizetype(chunk) + 1] - from;
            stream->compressed.resize(qsizetype(size));
            inflated.reset();
            if (!readAt(textFd_, stream->compressed.data(), size, from) ||
                inflateInit2(&stream->z, -MAX_WBITS) != Z_OK)
                return std::nullopt;
            stream->open = true;
            stream->z.next_in = reinterpret_cast<Bytef*>(stream->compressed.data());
            stream->z.avail_in = uInt(stream->compressed.size());
            inflated.number_ = chunk;
            inflated.bytes_.clear();
            inflated.stream_ = std::move(stream);
        }
        InflatedChunk::Stream& stream = *inflated.stream_;
        if (quint64(inflated.bytes_.size()) < needed && !stream.ended) {
            // On from where the last read of this chunk stopped.
            const qsizetype produced = inflated.bytes_.size();
            inflated.bytes_.resize(qsizetype(needed));
            stream.z.next_out = reinterpret_cast<Bytef*>(inflated.bytes_.data() + produced);
            stream.z.avail_out = uInt(qsizetype(needed) - produced);
            const int status = inflate(&stream.z, Z_SYNC_FLUSH);
            inflated.bytes_.resize(qsizetype(needed) - qsizetype(stream.z.avail_out));
            if (status == Z_STREAM_END || (status == Z_BUF_ERROR && stream.z.avail_in == 0))
                stream.ended = true;
            else if (status != Z_OK && status != Z_BUF_ERROR) {
                inflated.reset();
                return std::nullopt;
            }
        }
        // A chunk shorter than the text needs is a damaged file.
        if (quint64(inflated.bytes_.size()) < needed)
            return std::nullopt;
        const quint64 skip = chunk == firstChunk ? offset - chunkStart : 0;
        text.append(inflated.bytes_.constData() + skip, qsizetype(needed - skip));
    }
    return text;
}

DictdDatabases::DictdDatabases(QString folder)
    : wordNet_(DictdDatabase::open(folder, QStringLiteral("wn"))),
      gcide_(DictdDatabase::open(folder, QStringLiteral("gcide"))) {}

DictdDatabases::~DictdDatabases() = default;

QList<DictionaryDatabases::Definition> DictdDatabases::definitions(Database database,
                                                                   const QString& word) const {
    QList<Definition> result;
    read(database, word, std::nullopt, [&](const Definition& definition) {
        result.append(definition);
        return true;
    });
    return result;
}

void DictdDatabases::visitDefinitionStarts(Database database, const QString& word, qsizetype bytes,
                                           const std::function<bool(const Definition&)>& visit) const {
    read(database, word, std::max<qsizetype>(bytes, 1), visit);
}

void DictdDatabases::read(Database database, const QString& word, std::optional<qsizetype> bytes,
                          const std::function<bool(const Definition&)>& visit) const {
    const DictdDatabase* source = database == Database::wordNet ? wordNet_.get() : gcide_.get();
    if (!source)
        return;
    // Neighbouring definitions usually share a chunk.
    DictdDatabase::InflatedChunk last;
    for (const auto& match : source->find(word)) {
        const bool whole = !bytes || match.length <= quint64(*bytes);
        auto text = source->read(match.offset, whole ? match.length : quint64(*bytes), &last);
        if (!text)
            continue;
        if (!whole)
            *text = withoutSplitCharacter(*text);
        if (!visit({database, match.headword, QString::fromUtf8(*text), whole}))
            return;
    }
}

QString DictdDatabases::backendDescription() const {
    QStringList found;
    if (wordNet_)
        found.append(QStringLiteral("WordNet"));
    if (gcide_)
        found.append(QStringLiteral("GCIDE"));
    return found.isEmpty() ? QStringLiteral("no dictd databases")
                           : QStringLiteral("dictd ") + found.join(" + ");
}
