#include "capture/toolbar/TranslateRowServices.h"

#include "core/translation/TranslationLanguagePolicy.h"
#include "platform/OnDeviceTranslation.h"
#include "platform/Platform.h"
#include "platform/PreferencesStore.h"
#include "platform/Scheduler.h"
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
        if (configuration.isOnDevice())
            return hasOnDevicePair();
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

    // Headword and the first senses, until the full entry view exists.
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

private:
    // Whether any two offered languages make an installed pair. The answer is kept for a
    // few seconds: the toolbar asks on every change and the engine looks at files.
    bool hasOnDevicePair() {
        const double now = Platform::scheduler().now();
        if (checkedAt_ && now - *checkedAt_ < 5)
            return hasPair_;
        checkedAt_ = now;
        hasPair_ = false;
        auto& engine = Platform::onDeviceTranslation();
        const auto languages = defaultOfferedLanguages();
        for (const auto& source : languages) {
            for (const auto& target : languages) {
                if (TranslationLanguagePolicy::isSameLanguage(source, target))
                    continue;
                if (engine.status(source, target) == OnDeviceTranslation::PairStatus::installed) {
                    hasPair_ = true;
                    return true;
                }
            }
        }
        return false;
    }

    std::optional<double> checkedAt_;
    bool hasPair_ = false;
};

} // namespace

TranslateRowServices& TranslateRowServices::system() {
    static SystemTranslateRowServices services;
    return services;
}
