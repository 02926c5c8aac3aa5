#include "translation/DictionaryService.h"

#include "core/dictionary/DictionaryBilingual.h"
#include "core/translation/ScriptLanguage.h"
#include "core/translation/TranslationError.h"
#include "core/translation/TranslationLanguagePolicy.h"
#include "core/translation/WordLookup.h"
#include "translation/LanguageDetector.h"
#include "translation/TranslationDiagnostics.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QtConcurrent>

namespace {

qsizetype characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace

DictionaryService::DictionaryService(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

DictionaryService::~DictionaryService() {
    workers_.waitForDone();
}

void DictionaryService::entry(const QString& text, EntryCallback done) {
    const auto word = WordLookup::word(text);
    if (!word) {
        done(std::nullopt);
        return;
    }
    if (const auto found = entries_.constFind(*word); found != entries_.constEnd()) {
        done(*found);
        return;
    }
    if (misses_.contains(*word)) {
        done(std::nullopt);
        return;
    }
    auto* watcher = new QFutureWatcher<std::optional<DictionaryEntry>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, word = *word, done = std::move(done)] {
                watcher->deleteLater();
                std::optional<DictionaryEntry> found = watcher->result();
                if (found && found->isEmpty())
                    found.reset();
                if (found)
                    entries_.insert(word, *found);
                else
                    misses_.insert(word);
                done(found);
            });
    watcher->setFuture(
        QtConcurrent::run(&workers_, [lookUp = services_.lookUp, word = *word] { return lookUp(word); }));
}

void DictionaryService::bilingualEntry(const DictionaryEntry& entry, const QString& target,
                                       const std::optional<TranslationProviderConfiguration>& provider,
                                       std::function<void(DictionaryEntry)> done) {
    const Key key{entry.headword, target};
    if (const auto found = bilingual_.constFind(key); found != bilingual_.constEnd()) {
        done(*found);
        return;
    }
    const auto texts = DictionaryBilingual::requestTexts(entry);
    if (texts.isEmpty()) {
        done(entry);
        return;
    }
    QList<TranslationRequest> requests;
    qsizetype characters = 0;
    for (const auto& text : texts) {
        requests.append({text.id, text.text});
        characters += characterCount(text.text);
    }
    auto run = services_.beginRun(QStringLiteral("dictionary.bilingual"));
    run->stage(QStringLiteral("bilingual.start"),
               QStringLiteral("%1 string(s), %2 char(s)").arg(requests.size()).arg(characters));

    TranslationService::Options options;
    options.configuration = bilingualProvider(entry, target, provider);
    options.target = target;
    options.userInitiated = true;
    options.records = false;
    options.run = run;
    QPointer<DictionaryService> self(this);
    services_.translate(
        requests, options,
        [self, run, key, entry, done = std::move(done)](AsyncResult<TranslationService::Outcome> result) {
            if (!result.hasValue()) {
                run->end(QStringLiteral("failed: ") + describeError(result.error()));
                done(entry);
                return;
            }
            QHash<QString, QString> translations;
            for (const auto& translated : result.value().results)
                translations.insert(translated.id, translated.targetText);
            DictionaryEntry bilingual = DictionaryBilingual::applying(translations, entry);
            if (self)
                self->bilingual_.insert(key, bilingual);
            run->end(QStringLiteral("ok via ") + result.value().engineName);
            done(bilingual);
        });
}

bool DictionaryService::hasBilingual(const DictionaryEntry& entry, const QString& target) const {
    return bilingual_.contains(Key{entry.headword, target});
}

void DictionaryService::clearCache() {
    entries_.clear();
    bilingual_.clear();
    misses_.clear();
}

std::optional<TranslationProviderConfiguration>
DictionaryService::bilingualProvider(const DictionaryEntry& entry, const QString& target,
                                     const std::optional<TranslationProviderConfiguration>& fallback) const {
    if (!services_.onDeviceEngineInstalled())
        return fallback;
    std::optional<TranslationProviderConfiguration> onDevice;
    for (const auto& configuration : services_.providers())
        if (configuration.isOnDevice()) {
            onDevice = configuration;
            break;
        }
    if (!onDevice)
        return fallback;
    QStringList definitions;
    for (const auto& sense : entry.senses)
        definitions.append(sense.definition);
    const QString sample = definitions.join(QLatin1Char(' '));
    auto detected = LanguageDetector::detect(sample);
    if (!detected)
        detected = ScriptLanguage::guess(sample);
    if (!detected || TranslationLanguagePolicy::isSameLanguage(*detected, target))
        return fallback;
    if (services_.packStatus(*detected, target) == OnDeviceTranslationPacks::Status::installed)
        return onDevice;
    return fallback;
}
