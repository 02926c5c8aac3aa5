#include "shared/localization/PluralCategory.h"

#include <memory>
#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

QString PluralCategory::of(const QString& languageCode, qint64 count) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(languageCode.toStdString(), status);
    if (U_FAILURE(status))
        return other;
    const std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(locale, status));
    if (U_FAILURE(status) || !rules)
        return other;
    const icu::UnicodeString keyword = rules->select(static_cast<double>(count));
    return QString(reinterpret_cast<const QChar*>(keyword.getBuffer()), keyword.length());
}
