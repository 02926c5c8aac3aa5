#include "capture/toolbar/TranslateRowServices.h"

#include "platform/OnDeviceTranslation.h"
#include "platform/Platform.h"
#include "platform/PreferencesStore.h"
#include "translation/TranslationEnvironment.h"
#include "translation/TranslationKeychain.h"

#include <QLabel>

bool TranslateRowServices::isAvailable() {
    for (const auto& configuration : providers())
        if (isUsable(configuration))
            return true;
    return false;
}

QStringList TranslateRowServices::defaultOfferedLanguages() {
    return {QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant"), QStringLiteral("en"), QStringLiteral("ja"),
            QStringLiteral("ko"),      QStringLiteral("de"),      QStringLiteral("fr"), QStringLiteral("es"),
            QStringLiteral("it"),      QStringLiteral("pt"),      QStringLiteral("ru"), QStringLiteral("ar"),
            QStringLiteral("hi"),      QStringLiteral("id"),      QStringLiteral("th"), QStringLiteral("vi"),
            QStringLiteral("tr"),      QStringLiteral("nl"),      QStringLiteral("pl"), QStringLiteral("uk")};
}

namespace {

const QString targetLanguageKey = QStringLiteral("translation.targetLanguage");

class SystemTranslateRowServices final : public TranslateRowServices {
public:
    QList<TranslationProviderConfiguration> providers() override {
        return TranslationEnvironment::current().providers();
    }

    bool isUsable(const TranslationProviderConfiguration& configuration) override {
        // As the availability decides: a missing language pair is offered as a download
        // when a translation needs it.
        if (configuration.isOnDevice())
            return Platform::onDeviceTranslation().isEngineInstalled();
        return configuration.isComplete() && TranslationKeychain::hasAPIKey(configuration.keychainAccount);
    }

    QString unavailableReasonKey() override {
        return TranslationEnvironment::current().unavailableReasonKey();
    }

    QStringList offeredLanguages() override { return defaultOfferedLanguages(); }

    QString targetLanguage() override {
        const auto stored = Platform::preferencesStore().stringForKey(targetLanguageKey);
        if (stored && !stored->trimmed().isEmpty())
            return *stored;
        return TranslationEnvironment::current().targetLanguage();
    }

    void makeDefaultTarget(const QString& code) override {
        Platform::preferencesStore().setString(targetLanguageKey, code);
    }

    // Headword and the first senses: the program gives its toolbars the configured
    // services, whose view is the dictionary entry with its speak button.
    QWidget* dictionaryView(const DictionaryEntry& entry, const std::optional<QString>&, int maximumWidth,
                            QWidget* parent) override {
        QString text = QStringLiteral("<b>%1</b>").arg(entry.headword.toHtmlEscaped());
        for (const auto& phonetic : entry.phonetics.mid(0, 1))
            text += QStringLiteral(" <span>%1</span>").arg(phonetic.value.toHtmlEscaped());
        for (const auto& sense : entry.senses.mid(0, 2))
            text += QStringLiteral(" · <i>%1</i> %2")
                        .arg(sense.partOfSpeech.toHtmlEscaped(),
                             sense.translation.value_or(sense.definition).toHtmlEscaped());
        auto* label = new QLabel(text, parent);
        label->setTextFormat(Qt::RichText);
        label->setMaximumWidth(maximumWidth);
        label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        return label;
    }
};

} // namespace

TranslateRowServices& TranslateRowServices::system() {
    static SystemTranslateRowServices services;
    return services;
}
