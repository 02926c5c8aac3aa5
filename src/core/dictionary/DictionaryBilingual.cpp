#include "core/dictionary/DictionaryBilingual.h"

namespace {

QString senseID(qsizetype i) {
    return QStringLiteral("sense.%1").arg(i);
}
QString exampleID(qsizetype i, qsizetype j) {
    return QStringLiteral("example.%1.%2").arg(i).arg(j);
}
QString phraseID(qsizetype k) {
    return QStringLiteral("phrase.%1").arg(k);
}

void fill(const QHash<QString, QString>& translations, const QString& id, std::optional<QString>& target) {
    const auto found = translations.constFind(id);
    if (found != translations.constEnd() && !found->isEmpty())
        target = *found;
}

} // namespace

QList<DictionaryBilingual::RequestText> DictionaryBilingual::requestTexts(const DictionaryEntry& entry) {
    QList<RequestText> texts;
    for (qsizetype i = 0; i < entry.senses.size(); ++i) {
        const auto& sense = entry.senses.at(i);
        if (!sense.definition.isEmpty())
            texts.append({senseID(i), sense.definition});
        for (qsizetype j = 0; j < sense.examples.size(); ++j)
            if (!sense.examples.at(j).text.isEmpty())
                texts.append({exampleID(i, j), sense.examples.at(j).text});
    }
    for (qsizetype k = 0; k < entry.phrases.size(); ++k)
        if (!entry.phrases.at(k).text.isEmpty())
            texts.append({phraseID(k), entry.phrases.at(k).text});
    return texts;
}

DictionaryEntry DictionaryBilingual::applying(const QHash<QString, QString>& translations,
                                              const DictionaryEntry& entry) {
    DictionaryEntry copy = entry;
    for (qsizetype i = 0; i < copy.senses.size(); ++i) {
        auto& sense = copy.senses[i];
        fill(translations, senseID(i), sense.translation);
        for (qsizetype j = 0; j < sense.examples.size(); ++j)
            fill(translations, exampleID(i, j), sense.examples[j].translation);
    }
    for (qsizetype k = 0; k < copy.phrases.size(); ++k)
        fill(translations, phraseID(k), copy.phrases[k].translation);
    return copy;
}
