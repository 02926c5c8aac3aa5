#include "core/translation/TranslationError.h"

namespace {

QString caseName(TranslationError::Case errorCase) {
    switch (errorCase) {
    case TranslationError::Case::languagePackMissing:
        return QStringLiteral("languagePackMissing");
    case TranslationError::Case::unsupportedPair:
        return QStringLiteral("unsupportedPair");
    case TranslationError::Case::targetUndecided:
        return QStringLiteral("targetUndecided");
    case TranslationError::Case::network:
        return QStringLiteral("network");
    case TranslationError::Case::provider:
        return QStringLiteral("provider");
    case TranslationError::Case::unavailable:
        return QStringLiteral("unavailable");
    case TranslationError::Case::languageUndetermined:
        return QStringLiteral("languageUndetermined");
    case TranslationError::Case::nothingToTranslate:
        return QStringLiteral("nothingToTranslate");
    case TranslationError::Case::missingCredentials:
        return QStringLiteral("missingCredentials");
    case TranslationError::Case::cancelled:
        return QStringLiteral("cancelled");
    }
    return {};
}

} // namespace

TranslationError::TranslationError(Case errorCase, std::optional<QString> source, QString text)
    : case_(errorCase), source_(std::move(source)), text_(std::move(text)), utf8_(description().toUtf8()) {}

TranslationError TranslationError::languagePackMissing(const std::optional<QString>& source,
                                                       const QString& target) {
    return {Case::languagePackMissing, source, target};
}
TranslationError TranslationError::unsupportedPair(const std::optional<QString>& source,
                                                   const QString& target) {
    return {Case::unsupportedPair, source, target};
}
TranslationError TranslationError::targetUndecided(const QString& detected) {
    return {Case::targetUndecided, std::nullopt, detected};
}
TranslationError TranslationError::network(const QString& message) {
    return {Case::network, std::nullopt, message};
}
TranslationError TranslationError::provider(const QString& message) {
    return {Case::provider, std::nullopt, message};
}
TranslationError TranslationError::unavailable() {
    return {Case::unavailable, std::nullopt, {}};
}
TranslationError TranslationError::languageUndetermined() {
    return {Case::languageUndetermined, std::nullopt, {}};
}
TranslationError TranslationError::nothingToTranslate() {
    return {Case::nothingToTranslate, std::nullopt, {}};
}
TranslationError TranslationError::missingCredentials() {
    return {Case::missingCredentials, std::nullopt, {}};
}
TranslationError TranslationError::cancelled() {
    return {Case::cancelled, std::nullopt, {}};
}

QString TranslationError::description() const {
    const QString name = caseName(case_);
    switch (case_) {
    case Case::languagePackMissing:
    case Case::unsupportedPair:
        return QStringLiteral("%1(source: %2, target: %3)")
            .arg(name, source_ ? QLatin1Char('"') + *source_ + QLatin1Char('"') : QStringLiteral("nil"),
                 text_);
    case Case::targetUndecided:
        return QStringLiteral("%1(detected: %2)").arg(name, text_);
    case Case::network:
    case Case::provider:
        return QStringLiteral("%1(\"%2\")").arg(name, text_);
    default:
        return name;
    }
}

QString describeError(const std::exception_ptr& error) {
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const TranslationError& translationError) {
        return translationError.description();
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
