#include "translation/TranslationConnectionTest.h"

#include "core/translation/TranslationError.h"
#include "core/translation/TranslationLanguagePolicy.h"
#include "core/translation/TranslationProviding.h"
#include "shared/localization/LanguageDisplayName.h"
#include "shared/localization/Localization.h"
#include "translation/TranslationAvailability.h"
#include "translation/TranslationDiagnostics.h"
#include "translation/TranslationErrorPresenter.h"
#include "translation/TranslationPreferences.h"
#include "translation/TranslationService.h"

#include <QElapsedTimer>

namespace TranslationConnectionTest {

namespace {

const QList<std::pair<QString, QString>>& samples() {
    static const QList<std::pair<QString, QString>> table{
        {QStringLiteral("en"), QStringLiteral("Good morning. This is a translation test.")},
        {QStringLiteral("zh-Hans"), QStringLiteral("早上好，这是一次翻译测试。")},
        {QStringLiteral("zh-Hant"), QStringLiteral("早安，這是一次翻譯測試。")},
        {QStringLiteral("ja"), QStringLiteral("おはようございます。これは翻訳のテストです。")},
        {QStringLiteral("ko"), QStringLiteral("좋은 아침입니다. 이것은 번역 테스트입니다.")}};
    return table;
}

std::optional<QString> sentence(const QString& code) {
    for (const auto& [language, text] : samples())
        if (language == code)
            return text;
    return std::nullopt;
}

QString displayName(const QString& code) {
    return LanguageDisplayName::of(code, LanguageDisplayName::uiLocale());
}

} // namespace

Sample sample(const QString& target) {
    using TranslationLanguagePolicy::isSameLanguage;
    if (isSameLanguage(target, QStringLiteral("en"))) {
        for (const auto& code : {QStringLiteral("zh-Hans"), QStringLiteral("ja"), QStringLiteral("ko")})
            if (!isSameLanguage(code, target))
                if (auto text = sentence(code))
                    return {*text, code};
        return {*sentence(QStringLiteral("zh-Hans")), QStringLiteral("zh-Hans")};
    }
    return {*sentence(QStringLiteral("en")), QStringLiteral("en")};
}

void run(TranslationEnvironment& environment, ConfiguredTranslationAvailability& availability,
         const TranslationPreferences& preferences,
         const std::optional<TranslationProviderConfiguration>& provider, std::function<void(Outcome)> done) {
    const QString target = preferences.targetLanguage();
    const Sample chosen = sample(target);
    const auto configuration = provider ? provider : availability.providerForNewTranslation();
    std::shared_ptr<TranslationProviding> engine;
    if (configuration)
        engine = availability.engine(*configuration, true);
    if (!engine)
        return done(Failure{L(availability.unavailableReasonKey())});

    auto run = TranslationDiagnostics::begin(QStringLiteral("settings.test"), environment);
    run->stage(
        QStringLiteral("test.start"),
        QStringLiteral("%1→%2 via %3 [%4]").arg(chosen.source, target, configuration->id, engine->id()));
    QElapsedTimer started;
    started.start();
    using Results = TranslationProviding::Results;
    TranslationService::withTimeout<Results>(
        timeoutSeconds,
        [engine, chosen, target, run](const CancellationToken& token, AsyncCallback<Results> finished) {
            engine->translate({{QStringLiteral("test"), chosen.text}}, chosen.source, target,
                              TranslationContext{run, token}, std::move(finished));
        },
        [engine, chosen, target, run, started, environment = &environment,
         done = std::move(done)](AsyncResult<Results> result) {
            const double seconds = started.nsecsElapsed() / 1e9;
            if (!result.hasValue()) {
                const std::exception_ptr error = result.error();
                QString description;
                std::optional<TranslationError> translationError;
                try {
                    std::rethrow_exception(error);
                } catch (const TranslationError& thrown) {
                    translationError = thrown;
                    description = QString::fromUtf8(thrown.what());
                } catch (const std::exception& thrown) {
                    description = QString::fromUtf8(thrown.what());
                } catch (...) {
                    description = QStringLiteral("unknown error");
                }
                run->end(QStringLiteral("failed: ") + description);
                if (translationError &&
                    translationError->errorCase() == TranslationError::Case::languagePackMissing)
                    return done(PackMissing{
                        translationError->source().value_or(chosen.source), translationError->target(),
                        TranslationErrorPresenter::message(*translationError, *environment)});
                return done(Failure{TranslationErrorPresenter::message(error, *environment)});
            }
            const Results& results = result.value();
            const QString translated = results.isEmpty() ? QString() : results.first().targetText;
            if (translated.isEmpty() || translated == chosen.text) {
                run->end(QStringLiteral("engine answered with the input unchanged"));
                return done(Failure{L(QStringLiteral("translate.test.unchanged"))});
            }
            run->end(QStringLiteral("ok in %1s").arg(seconds, 0, 'f', 1));
            const QString source = results.first().sourceLanguage.value_or(chosen.source);
            done(Success{chosen.text, translated,
                         displayName(source) + QStringLiteral(" → ") + displayName(target),
                         engine->displayName(), seconds});
        });
}

} // namespace TranslationConnectionTest
