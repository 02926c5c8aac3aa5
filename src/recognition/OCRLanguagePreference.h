#pragma once
#include <QStringList>

// The user's text-recognition languages, in priority order, kept in the preferences
// store. A missing list means the default list; English is always included.
namespace OCRLanguagePreference {
inline const QString defaultsKey = QStringLiteral("ocrRecognitionLanguages");
inline const QStringList defaultLanguages{QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant"),
                                          QStringLiteral("en-US")};
inline const QString baselineLanguage = QStringLiteral("en-US");

// The effective list; reading never writes the store.
QStringList languages();
// Stores the list unchanged.
void setLanguages(const QStringList& languages);
// The languages offered for selection; the default list when the recogniser cannot tell.
QStringList supported();
// Adds the code to the stored list when the effective list lacks it.
void addForAppLanguage(const QString& code);
} // namespace OCRLanguagePreference
