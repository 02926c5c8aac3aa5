#include "core/dictionary/DictionaryEntry.h"

#include <QJsonArray>

namespace {

void putTranslation(QJsonObject& object, const std::optional<QString>& translation) {
    if (translation)
        object.insert("translation", *translation);
}

// A missing or null translation is absent; any other non-text value fails.
bool readTranslation(const QJsonObject& object, std::optional<QString>& out) {
    const QJsonValue value = object.value("translation");
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

bool readText(const QJsonObject& object, const char* key, QString& out) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

template <typename T, typename Decode>
bool readList(const QJsonObject& object, const char* key, QList<T>& out, Decode decode) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isArray())
        return false;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isObject())
            return false;
        T item;
        if (!decode(element.toObject(), item))
            return false;
        out.append(item);
    }
    return true;
}

template <typename T, typename Encode> QJsonArray writeList(const QList<T>& items, Encode encode) {
    QJsonArray array;
    for (const T& item : items)
        array.append(encode(item));
    return array;
}

bool decodePair(const QJsonObject& o, QString& label, QString& value) {
    return readText(o, "label", label) && readText(o, "value", value);
}

bool decodeExample(const QJsonObject& o, DictionaryEntry::Example& e) {
    return readText(o, "text", e.text) && readTranslation(o, e.translation);
}

QJsonObject encodeExample(const DictionaryEntry::Example& e) {
    QJsonObject o{{"text", e.text}};
    putTranslation(o, e.translation);
    return o;
}

} // namespace

bool DictionaryEntry::isEmpty() const {
    return phonetics.isEmpty() && forms.isEmpty() && senses.isEmpty() && phrases.isEmpty();
}

bool DictionaryEntry::isBilingual() const {
    for (const Sense& sense : senses)
        if (sense.translation)
            return true;
    for (const Phrase& phrase : phrases)
        if (phrase.translation)
            return true;
    return false;
}

QList<DictionaryEntry::Example> DictionaryEntry::allExamples() const {
    QList<Example> result;
    for (const Sense& sense : senses)
        result.append(sense.examples);
    return result;
}

QJsonObject DictionaryEntry::toJson() const {
    auto pair = [](const QString& label, const QString& value) {
        return QJsonObject{{"label", label}, {"value", value}};
    };
    QJsonObject o;
    o.insert("headword", headword);
    o.insert("phonetics", writeList(phonetics, [&](const Phonetic& p) { return pair(p.label, p.value); }));
    o.insert("forms", writeList(forms, [&](const WordForm& f) { return pair(f.label, f.value); }));
    o.insert("senses", writeList(senses, [](const Sense& s) {
                 QJsonObject so{{"partOfSpeech", s.partOfSpeech},
                                {"definition", s.definition},
                                {"examples", writeList(s.examples, encodeExample)}};
                 putTranslation(so, s.translation);
                 return so;
             }));
    o.insert("phrases", writeList(phrases, [](const Phrase& p) {
                 QJsonObject po{{"text", p.text}, {"meaning", p.meaning}};
                 putTranslation(po, p.translation);
                 return po;
             }));
    return o;
}

std::optional<DictionaryEntry> DictionaryEntry::fromJson(const QJsonValue& json) {
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    DictionaryEntry entry;
    const bool ok =
        readText(o, "headword", entry.headword) &&
        readList(o, "phonetics", entry.phonetics,
                 [](const QJsonObject& po, Phonetic& p) { return decodePair(po, p.label, p.value); }) &&
        readList(o, "forms", entry.forms,
                 [](const QJsonObject& fo, WordForm& f) { return decodePair(fo, f.label, f.value); }) &&
        readList(o, "senses", entry.senses,
                 [](const QJsonObject& so, Sense& s) {
                     return readText(so, "partOfSpeech", s.partOfSpeech) &&
                            readText(so, "definition", s.definition) &&
                            readList(so, "examples", s.examples, decodeExample) &&
                            readTranslation(so, s.translation);
                 }) &&
        readList(o, "phrases", entry.phrases, [](const QJsonObject& po, Phrase& p) {
            return readText(po, "text", p.text) && readText(po, "meaning", p.meaning) &&
                   readTranslation(po, p.translation);
        });
    if (!ok)
        return std::nullopt;
    return entry;
}
