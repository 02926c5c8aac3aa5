#include "core/translation/TranslationHistoryEntry.h"

#include <QChar>
#include <algorithm>

namespace {

QString encodedDate(const QDateTime& date) {
    return date.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime decodedDate(const QString& text) {
    QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!date.isValid())
        date = QDateTime::fromString(text, Qt::ISODate);
    return date.isValid() ? date : QDateTime::currentDateTimeUtc();
}

// Case-folded text without combining marks, for accent-blind comparison.
QString folded(const QString& text) {
    // Text without any letter past ASCII has no marks to drop.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return text.toCaseFolded();
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString result;
    result.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar unit = decomposed.at(i);
        if (unit.isHighSurrogate() && i + 1 < decomposed.size() && decomposed.at(i + 1).isLowSurrogate()) {
            const QChar low = decomposed.at(++i);
            if (QChar::category(QChar::surrogateToUcs4(unit, low)) != QChar::Mark_NonSpacing) {
                result.append(unit);
                result.append(low);
            }
        } else if (unit.category() != QChar::Mark_NonSpacing) {
            result.append(unit);
        }
    }
    return result.toCaseFolded();
}

} // namespace

QJsonObject TranslationHistoryEntry::toJson() const {
    QJsonObject object{{QStringLiteral("id"), id},
                       {QStringLiteral("source"), source},
                       {QStringLiteral("translation"), translation},
                       {QStringLiteral("targetLanguage"), targetLanguage},
                       {QStringLiteral("engine"), engine},
                       {QStringLiteral("createdAt"), encodedDate(createdAt)},
                       {QStringLiteral("isWord"), isWord}};
    if (sourceLanguage)
        object.insert(QStringLiteral("sourceLanguage"), *sourceLanguage);
    return object;
}

std::optional<TranslationHistoryEntry> TranslationHistoryEntry::fromJson(const QJsonObject& object) {
    const char* const stringKeys[] = {"id", "source", "translation", "targetLanguage", "engine", "createdAt"};
    for (const char* key : stringKeys)
        if (!object.value(QLatin1String(key)).isString())
            return std::nullopt;
    if (!object.value(QLatin1String("isWord")).isBool())
        return std::nullopt;
    std::optional<QString> sourceLanguage;
    const QJsonValue language = object.value(QLatin1String("sourceLanguage"));
    if (language.isString())
        sourceLanguage = language.toString();
    else if (!language.isUndefined() && !language.isNull())
        return std::nullopt;
    return TranslationHistoryEntry{object.value(QLatin1String("id")).toString(),
                                   object.value(QLatin1String("source")).toString(),
                                   object.value(QLatin1String("translation")).toString(),
                                   sourceLanguage,
                                   object.value(QLatin1String("targetLanguage")).toString(),
                                   object.value(QLatin1String("engine")).toString(),
                                   decodedDate(object.value(QLatin1String("createdAt")).toString()),
                                   object.value(QLatin1String("isWord")).toBool()};
}

QList<TranslationHistoryEntry>
TranslationHistoryPruning::filter(const QList<TranslationHistoryEntry>& entries, const QString& query) {
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return entries;
    const QString needle = folded(trimmed);
    QList<TranslationHistoryEntry> result;
    for (const auto& entry : entries)
        if (folded(entry.source).contains(needle) || folded(entry.translation).contains(needle) ||
            folded(entry.engine).contains(needle))
            result.append(entry);
    return result;
}

QList<TranslationHistoryEntry> TranslationHistoryPruning::prune(const QList<TranslationHistoryEntry>& entries,
                                                                const QDateTime& now, int days, int cap) {
    QList<TranslationHistoryEntry> kept;
    if (days >= 1) {
        const QDateTime oldest = now.addSecs(-static_cast<qint64>(days) * 86400);
        for (const auto& entry : entries)
            if (entry.createdAt >= oldest)
                kept.append(entry);
    } else {
        kept = entries;
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const TranslationHistoryEntry& a, const TranslationHistoryEntry& b) {
                         return a.createdAt > b.createdAt;
                     });
    if (kept.size() > std::max(cap, 0))
        kept.resize(std::max(cap, 0));
    return kept;
}

bool TranslationHistoryPruning::isRepeat(const TranslationHistoryEntry& entry,
                                         const TranslationHistoryEntry& other) {
    return entry.source == other.source && entry.targetLanguage == other.targetLanguage &&
           entry.engine == other.engine && entry.translation == other.translation;
}

TranslationHistorySearch::TranslationHistorySearch(QList<TranslationHistoryEntry> entries)
    : entries_(std::move(entries)) {
    folded_.reserve(entries_.size() * 3);
    for (const auto& entry : std::as_const(entries_)) {
        folded_.append(folded(entry.source));
        folded_.append(folded(entry.translation));
        folded_.append(folded(entry.engine));
    }
}

QList<TranslationHistoryEntry> TranslationHistorySearch::filter(const QString& query) const {
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return entries_;
    const QString needle = folded(trimmed);
    QList<TranslationHistoryEntry> result;
    // Early keystrokes match most of the history: growing the list entry by entry moved
    // every entry several times.
    result.reserve(entries_.size());
    for (qsizetype i = 0; i < entries_.size(); ++i)
        if (folded_.at(3 * i).contains(needle) || folded_.at(3 * i + 1).contains(needle) ||
            folded_.at(3 * i + 2).contains(needle))
            result.append(entries_.at(i));
    return result;
}
