#pragma once
#include "core/dictionary/DictionaryEntry.h"

#include <QHash>
#include <QList>
#include <QString>
#include <utility>

// The two ends of translating an entry into the user's language: which of its texts are
// sent under which identifiers ("sense.i", "example.i.j", "phrase.k"), and how the
// translations come back into the entry. Pure; any thread.
namespace DictionaryBilingual {
struct RequestText {
    QString id;
    QString text;
    bool operator==(const RequestText&) const = default;
};

// Definitions and their examples sense by sense, then phrases; empty texts are skipped
// but still count for the positions.
QList<RequestText> requestTexts(const DictionaryEntry& entry);
// A copy with the translations of the map filled in; a missing identifier or an empty
// translated text leaves that translation as it was.
DictionaryEntry applying(const QHash<QString, QString>& translations, const DictionaryEntry& entry);
} // namespace DictionaryBilingual
