#pragma once
// The plural category of a count in a language, by the Unicode CLDR rules: "zero", "one",
// "two", "few", "many" or "other". A language without plural forms (Japanese, Chinese,
// Korean) has "other" for every count.
#include <QString>
#include <QStringList>

namespace PluralCategory {
// Every category a string table may give a counted text.
inline const QStringList all{QStringLiteral("zero"), QStringLiteral("one"),  QStringLiteral("two"),
                             QStringLiteral("few"),  QStringLiteral("many"), QStringLiteral("other")};
inline const QString other = QStringLiteral("other");

// `languageCode` is a BCP 47 tag ("en", "zh-Hant"); an unknown one gives the root rules.
QString of(const QString& languageCode, qint64 count);
} // namespace PluralCategory
