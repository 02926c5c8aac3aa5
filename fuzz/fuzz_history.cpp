// Random bytes as the translation history file, followed by one complete valid line: the
// store loads without crashing and keeps that line's entry, whatever came before it.
#include "FuzzSupport.h"
#include "translation/TranslationHistoryStore.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir folder;
    if (!folder.isValid())
        return 0;
    const QString path = folder.filePath(QStringLiteral("translation-history.jsonl"));
    const QDateTime now = QDateTime(QDate(2030, 1, 1), QTime(12, 0), Qt::UTC);
    TranslationHistoryEntry known;
    known.id = QStringLiteral("fuzz-known-line");
    known.source = QStringLiteral("lamp");
    known.translation = QStringLiteral("lámpara");
    known.targetLanguage = QStringLiteral("es");
    known.engine = QStringLiteral("apertium");
    known.createdAt = now;
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(FuzzSupport::bytes(data, size));
        file.write("\n");
        file.write(QJsonDocument(known.toJson()).toJson(QJsonDocument::Compact));
        file.write("\n");
    }
    TranslationHistoryStore store(path, [now] { return now; });
    const QList<TranslationHistoryEntry> entries = store.entries(0);
    FUZZ_CHECK(entries.size() <= TranslationHistoryStore::cap);
    bool found = false;
    for (const TranslationHistoryEntry& entry : entries)
        found = found || entry.id == known.id;
    FUZZ_CHECK(found);
    return 0;
}
