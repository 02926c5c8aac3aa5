// Random bytes as a dictd database: the input split at its first NUL into the index and
// the text, the text read as plain or as dictzip (first byte odd). Every headword the
// index names is looked up and its definitions read; the number and key helpers get the
// raw bytes. Nothing may crash, and every match read back names its own word.
#include "FuzzSupport.h"
#include "platform/linux/DictdDatabases.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    (void)DictdDatabase::decodeNumber(bytes);
    FUZZ_CHECK(DictdDatabase::sortKey(bytes, true).size() == bytes.size());
    (void)DictdDatabase::sortKey(bytes, false);

    static QTemporaryDir folder;
    if (!folder.isValid() || bytes.isEmpty())
        return 0;
    const bool zipped = (bytes.front() & 1) != 0;
    const qsizetype split = bytes.indexOf('\0', 1);
    const QByteArray index = bytes.mid(1, split < 0 ? -1 : split - 1);
    const QByteArray text = split < 0 ? QByteArray() : bytes.mid(split + 1);
    QDir dir(folder.path());
    dir.remove(QStringLiteral("f.dict"));
    dir.remove(QStringLiteral("f.dict.dz"));
    if (!write(dir.filePath(QStringLiteral("f.index")), index) ||
        !write(dir.filePath(zipped ? QStringLiteral("f.dict.dz") : QStringLiteral("f.dict")), text))
        return 0;
    const auto database = DictdDatabase::open(folder.path(), QStringLiteral("f"));
    if (!database)
        return 0;
    int lookups = 0;
    for (const QByteArray& line : index.split('\n')) {
        if (++lookups > 64)
            break;
        const QString word = QString::fromUtf8(line.left(line.indexOf('\t')));
        for (const DictdDatabase::Match& match : database->find(word)) {
            FUZZ_CHECK(match.headword.compare(word, Qt::CaseInsensitive) == 0);
            (void)database->read(match.offset, match.length);
        }
    }
    (void)database->read(0, quint64(text.size()));
    (void)database->read(~quint64(0) - 1, 2);
    return 0;
}
