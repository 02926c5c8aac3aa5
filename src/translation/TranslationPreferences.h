#pragma once
#include "core/translation/TranslationProviderConfiguration.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>

class NotificationCenter;
class PreferencesStore;
class SystemLocale;
class TranslationHistoryStore;

// How an engine reaches a target language from a source: now, once the language data of
// the pair is installed, or not at all.
enum class TranslationTargetReach { now, afterInstall, never };

// Every translation setting more than one view needs, over the user defaults store: the
// ordered engine list, the target and secondary languages, the history switch and
// retention, the card's layout, size and font size, and the language hint's counters.
// The setters of the engines, languages, history and layout post `didChange`; the card's
// size, font size and the hint counters are written silently. Members may be called from
// any thread; the setters are meant for the main thread.
class TranslationPreferences {
public:
    struct Services {
        PreferencesStore& defaults;
        const SystemLocale& locale;
        NotificationCenter& notifications;
        // Pruned when the retention changes; none keeps no history.
        TranslationHistoryStore* history = nullptr;
        // The code of the resolved interface language ("en", "zh", "zh-Hant" …).
        std::function<QString()> appLanguage;
    };
    explicit TranslationPreferences(Services services);

    static inline const QString didChange = QStringLiteral("app.tovra.translation.preferencesDidChange");
    static inline const QString askEveryTimeTag = QStringLiteral("ask");
    static const QStringList offeredLanguages;
    static const QList<int> historyDayOptions;

    static inline const QString providersKey = QStringLiteral("translation.providers");
    static inline const QString targetLanguageKey = QStringLiteral("translation.targetLanguage");
    static inline const QString secondaryLanguageKey = QStringLiteral("translation.secondaryLanguage");
    static inline const QString historyEnabledKey = QStringLiteral("translation.history.enabled");
    static inline const QString historyDaysKey = QStringLiteral("translation.history.days");
    static inline const QString cardLayoutKey = QStringLiteral("translation.card.layout");
    static inline const QString cardWidthKey = QStringLiteral("translation.card.width");
    static inline const QString cardHeightKey = QStringLiteral("translation.card.height");
    static inline const QString cardFontSizeKey = QStringLiteral("translation.card.fontSize");
    static inline const QString hintDismissedKey = QStringLiteral("translation.languageHint.dismissed");
    static inline const QString hintShownKey = QStringLiteral("translation.languageHint.shown");
    static inline const QString orderMigratedKey = QStringLiteral("translation.providerOrder.migrated");
    static inline const QString selectedProviderKey = QStringLiteral("translation.selectedProvider");

    // Normalized; only the on-device engine where the product offers no cloud engines.
    QList<TranslationProviderConfiguration> providers();
    void setProviders(const QList<TranslationProviderConfiguration>& providers);
    void moveProvider(qsizetype from, qsizetype to);
    TranslationProviderConfiguration selectedProvider();
    QString selectedProviderID() { return selectedProvider().id; }
    std::optional<TranslationProviderConfiguration> provider(const QString& id);

    QString targetLanguage() const;
    // The target for a text in `source` that names none: the stored target; else the
    // default from the system's languages when the engine reaches it from the source,
    // otherwise the first target the suggestions offer (the default when they offer none).
    QString
    targetLanguageFor(const std::optional<QString>& source,
                      const std::function<TranslationTargetReach(const QString& target)>& reach) const;
    void setTargetLanguage(const QString& code);
    std::optional<QString> secondaryLanguage() const;
    void setSecondaryLanguage(const std::optional<QString>& code);
    // The language becomes the target; the old target may become the secondary.
    void makeDefaultTarget(const QString& code);
    // The preferred languages, English, then the offered list, without repeats or the
    // excluded language. Given the engine's reach, the targets it translates into now come
    // first, then those that need their language data; it never suggests one it cannot reach.
    QStringList
    suggestedTargets(const QString& excluding, int limit,
                     const std::function<TranslationTargetReach(const QString& target)>& reach = {}) const;
    static QString displayName(const QString& code);

    bool historyEnabled() const;
    void setHistoryEnabled(bool enabled);
    // One of `historyDayOptions`; anything else reads as 30.
    int historyDays() const;
    void setHistoryDays(int days);

    TranslationCardLayout cardLayout() const;
    void setCardLayout(TranslationCardLayout layout);
    std::optional<QSizeF> cardSize() const;
    void setCardSize(const std::optional<QSizeF>& size);
    double cardFontSize() const;
    void setCardFontSize(double points);

    bool showsLanguageHint() const;
    bool languageHintDismissed() const;
    void setLanguageHintDismissed(bool dismissed);
    void languageHintWasShown();

private:
    QList<TranslationProviderConfiguration> storedProviders() const;
    QList<TranslationProviderConfiguration> legacyProviders() const;
    QList<TranslationProviderConfiguration>
    migratingOrder(const QList<TranslationProviderConfiguration>& list);
    void post();

    Services services_;
    std::atomic<bool> orderLookedAt_ = false;
};
