#include "translation/TranslationErrorPresenter.h"

#include "core/translation/TranslationError.h"
#include "platform/CaughtException.h"
#include "shared/localization/LanguageDisplayName.h"
#include "shared/localization/Localization.h"
#include "translation/TranslationDiagnostics.h"
#include "translation/TranslationEnvironment.h"

namespace {

QString languageName(const std::optional<QString>& code) {
    return code ? LanguageDisplayName::of(*code, LanguageDisplayName::uiLocale()) : QStringLiteral("?");
}

} // namespace

QString TranslationErrorPresenter::message(const TranslationError& error,
                                           TranslationEnvironment& environment) {
    using Case = TranslationError::Case;
    switch (error.errorCase()) {
    case Case::languagePackMissing:
        return L(QStringLiteral("translate.error.packMissing"), languageName(error.source()),
                 languageName(error.target()));
    case Case::unsupportedPair:
        return L(QStringLiteral("translate.error.unsupportedPair"), languageName(error.source()),
                 languageName(error.target()));
    case Case::targetUndecided:
        return L(QStringLiteral("translate.error.targetUndecided"), languageName(error.detected()));
    case Case::network:
        return L(QStringLiteral("translate.error.network"), error.message());
    case Case::provider:
        return error.message();
    case Case::unavailable:
        return L(environment.unavailableReasonKey());
    case Case::languageUndetermined:
        return L(QStringLiteral("translate.error.undetermined"));
    case Case::nothingToTranslate:
        return L(QStringLiteral("translate.error.noText"));
    case Case::missingCredentials:
        return L(QStringLiteral("translate.unavailable.needsKey"));
    case Case::cancelled:
        return L(QStringLiteral("translate.error.cancelled"));
    }
    return {};
}

QString TranslationErrorPresenter::message(const std::exception_ptr& error,
                                           TranslationEnvironment& environment) {
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const TranslationError& translationError) {
        return message(translationError, environment);
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        // The user reads only "Unknown error"; what it was goes to the log.
        TranslationDiagnostics::note(QStringLiteral("an unknown translation failure was shown: ") +
                                     describeCaughtException(std::current_exception()));
        return QStringLiteral("Unknown error");
    }
}
