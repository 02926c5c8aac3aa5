#pragma once
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One recorded translation: a line of the history file.
struct TranslationHistoryEntry {
    QString id;
    QString source;
    QString translation;
    std::optional<QString> sourceLanguage;
    QString targetLanguage;
    QString engine;
    QDateTime createdAt;
    bool isWord = false;

    bool operator==(const TranslationHistoryEntry&) const = default;

    // "createdAt" is written as an internet date-time in UTC with milliseconds;
    // "sourceLanguage" only when present.
    QJsonObject toJson() const;
    // None when a required key is missing or of the wrong type. A date that does not
    // parse (with or without fractional seconds) reads as the current date.
    static std::optional<TranslationHistoryEntry> fromJson(const QJsonObject& object);
};

// Pure rules over lists of history entries.
namespace TranslationHistoryPruning {
inline constexpr int maximumEntries = 2000;

// Entries whose source, translation or engine contains the trimmed query, ignoring
// letter case and accents; a blank query keeps the list.
QList<TranslationHistoryEntry> filter(const QList<TranslationHistoryEntry>& entries, const QString& query);
// Entries within the retention (0 or less keeps all), newest first, at most `cap`.
QList<TranslationHistoryEntry> prune(const QList<TranslationHistoryEntry>& entries, const QDateTime& now,
                                     int days, int cap);
// The same texts, target language and engine.
bool isRepeat(const TranslationHistoryEntry& entry, const TranslationHistoryEntry& other);
} // namespace TranslationHistoryPruning

// A list searched again on every keystroke: the entries' source, translation and engine
// texts are folded (case and accents dropped) once, so that a search folds only its query.
// filter() lets through what TranslationHistoryPruning::filter lets through.
class TranslationHistorySearch {
public:
    TranslationHistorySearch() = default;
    explicit TranslationHistorySearch(QList<TranslationHistoryEntry> entries);

    const QList<TranslationHistoryEntry>& entries() const { return entries_; }
    QList<TranslationHistoryEntry> filter(const QString& query) const;

private:
    QList<TranslationHistoryEntry> entries_;
    // Source, translation and engine of each entry, in entry order.
    QStringList folded_;
};
