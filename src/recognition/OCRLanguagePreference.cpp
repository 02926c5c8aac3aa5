#include "recognition/OCRLanguagePreference.h"

#include "platform/Platform.h"
#include "platform/PreferencesStore.h"
#include "platform/TextRecognitionEngine.h"

QStringList OCRLanguagePreference::languages() {
    QStringList list;
    const auto stored = Platform::preferencesStore().objectForKey(defaultsKey);
    if (stored && stored->typeId() == QMetaType::QVariantList) {
        const QVariantList values = stored->toList();
        bool allStrings = true;
        for (const QVariant& value : values)
            allStrings = allStrings && value.typeId() == QMetaType::QString;
        if (allStrings)
            for (const QVariant& value : values)
                list.append(value.toString());
    } else if (stored && stored->typeId() == QMetaType::QStringList) {
        list = stored->toStringList();
    }
    if (list.isEmpty())
        list = defaultLanguages;
    const bool hasEnglish =
        std::any_of(list.cbegin(), list.cend(), [](const QString& code) { return code.startsWith(u"en"); });
    if (!hasEnglish)
        list.append(baselineLanguage);
    return list;
}

void OCRLanguagePreference::setLanguages(const QStringList& languages) {
    QVariantList values;
    for (const QString& code : languages)
        values.append(code);
    Platform::preferencesStore().setObject(defaultsKey, values);
}

QStringList OCRLanguagePreference::supported() {
    const QStringList languages = Platform::textRecognitionEngine()->supportedLanguages();
    return languages.isEmpty() ? defaultLanguages : languages;
}

void OCRLanguagePreference::addForAppLanguage(const QString& code) {
    QStringList list = languages();
    if (list.contains(code))
        return;
    list.append(code);
    setLanguages(list);
}
