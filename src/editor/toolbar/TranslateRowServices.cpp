#include "editor/toolbar/TranslateRowServices.h"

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

class UnconfiguredTranslateRowServices final : public TranslateRowServices {
public:
    QList<TranslationProviderConfiguration> providers() override { return {}; }
    bool isUsable(const TranslationProviderConfiguration&) override { return false; }
    QString unavailableReasonKey() override { return QStringLiteral("translate.unavailable.needsOS15"); }
    QStringList offeredLanguages() override { return defaultOfferedLanguages(); }
    QString targetLanguage() override { return QStringLiteral("en"); }
    QStringList suggestedTargets(const TranslationProviderConfiguration&, const QString&, int) override {
        return {};
    }
    void makeDefaultTarget(const QString&) override {}

    // Headword and the first senses, without a speaker.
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

TranslateRowServices& TranslateRowServices::unconfigured() {
    static UnconfiguredTranslateRowServices services;
    return services;
}
