#include "translation/TranslationPreferences.h"

#include "core/translation/TranslationLanguagePolicy.h"
#include "platform/NotificationCenter.h"
#include "platform/PreferencesStore.h"
#include "platform/SystemLocale.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/LanguageDisplayName.h"
#include "translation/TranslationHistoryStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

using Configuration = TranslationProviderConfiguration;
using List = QList<TranslationProviderConfiguration>;

namespace {

constexpr int defaultHistoryDays = 30;
constexpr double defaultFontSize = 13;
constexpr double minimumFontSize = 9;
constexpr double maximumFontSize = 30;
constexpr int hintShowings = 3;

double clampedFontSize(double points) {
    return std::clamp(std::round(points), minimumFontSize, maximumFontSize);
}

QByteArray encoded(const List& list) {
    return QJsonDocument(Configuration::toJsonArray(list)).toJson(QJsonDocument::Compact);
}

} // namespace

const QStringList TranslationPreferences::offeredLanguages = {
    "zh-Hans", "zh-Hant", "en", "ja", "ko", "de", "fr", "es", "it", "pt",
    "ru",      "ar",      "hi", "id", "th", "vi", "tr", "nl", "pl", "uk"};
const QList<int> TranslationPreferences::historyDayOptions = {7, 30, 90, 365, 0};

TranslationPreferences::TranslationPreferences(Services services) : services_(std::move(services)) {}

void TranslationPreferences::post() {
    services_.notifications.post(didChange);
}

// Providers

List TranslationPreferences::providers() {
    List list = migratingOrder(TranslationProviderList::normalized(storedProviders()));
    if (!BuildTarget::current().translationCloudProvidersEnabled())
        list.removeIf([](const Configuration& entry) { return !entry.isOnDevice(); });
    return list;
}

List TranslationPreferences::storedProviders() const {
    const std::optional<QByteArray> data = services_.defaults.dataForKey(providersKey);
    if (!data)
        return legacyProviders();
    const QJsonDocument document = QJsonDocument::fromJson(*data);
    if (!document.isArray())
        return legacyProviders();
    // One record that does not decode (written by a later version, or damaged) costs
    // only itself: dropping the list would let the next save erase every engine.
    List list;
    for (const QJsonValue& record : document.array())
        if (auto entry = Configuration::fromJson(record))
            list.append(std::move(*entry));
    return list;
}

List TranslationPreferences::legacyProviders() const {
    PreferencesStore& defaults = services_.defaults;
    const std::optional<QString> engine = defaults.stringForKey(QStringLiteral("translation.engine"));
    if (!engine || *engine == QLatin1String("apple"))
        return {};
    if (*engine == QLatin1String("deepL")) {
        const auto free = defaults.objectForKey(QStringLiteral("translation.deepl.free"));
        return {Configuration::make(QStringLiteral("deepl"), QStringLiteral("DeepL"),
                                    Configuration::Kind::deepL, {}, {}, free ? free->toBool() : true,
                                    QStringLiteral("deepl"))};
    }
    if (*engine == QLatin1String("openAICompatible")) {
        const QString preset = defaults.stringForKey(QStringLiteral("translation.cloud.preset"))
                                   .value_or(QStringLiteral("openAI"));
        const auto base = preset == QLatin1String("deepSeek") ? TranslationProviderTemplate::deepSeek
                                                              : TranslationProviderTemplate::openAI;
        QString endpoint = TranslationProviderTemplates::endpoint(base);
        QString model = TranslationProviderTemplates::model(base);
        const QString storedEndpoint =
            defaults.stringForKey(QStringLiteral("translation.cloud.endpoint")).value_or(QString());
        const QString storedModel =
            defaults.stringForKey(QStringLiteral("translation.cloud.model")).value_or(QString());
        if (!storedEndpoint.isEmpty())
            endpoint = storedEndpoint;
        if (!storedModel.isEmpty())
            model = storedModel;
        return {Configuration::make(toRawValue(base), TranslationProviderTemplates::displayName(base),
                                    Configuration::Kind::openAICompatible, endpoint, model, true,
                                    QStringLiteral("openai-compatible.") + preset)};
    }
    return {};
}

List TranslationPreferences::migratingOrder(const List& list) {
    PreferencesStore& defaults = services_.defaults;
    if (orderLookedAt_.exchange(true) || defaults.boolForKey(orderMigratedKey))
        return list;
    defaults.setBool(orderMigratedKey, true);
    const List reordered =
        TranslationProviderList::applyingLegacyDefault(list, defaults.stringForKey(selectedProviderKey));
    defaults.removeObject(selectedProviderKey);
    auto ids = [](const List& entries) {
        QStringList result;
        for (const auto& entry : entries)
            result.append(entry.id);
        return result;
    };
    if (ids(reordered) == ids(list))
        return list;
    defaults.setData(providersKey, encoded(reordered));
    return reordered;
}

void TranslationPreferences::setProviders(const List& providers) {
    services_.defaults.setData(providersKey, encoded(TranslationProviderList::normalized(providers)));
    post();
}

void TranslationPreferences::moveProvider(qsizetype from, qsizetype to) {
    setProviders(TranslationProviderList::moved(providers(), from, to));
}

Configuration TranslationPreferences::selectedProvider() {
    const List list = providers();
    return list.isEmpty() ? Configuration::onDevice() : list.first();
}

std::optional<Configuration> TranslationPreferences::provider(const QString& id) {
    for (const auto& entry : providers())
        if (entry.id == id)
            return entry;
    return std::nullopt;
}

// Languages

QString TranslationPreferences::targetLanguage() const {
    const QString stored = services_.defaults.stringForKey(targetLanguageKey).value_or(QString());
    if (!stored.isEmpty())
        return stored;
    return TranslationLanguagePolicy::defaultTarget(services_.locale.preferredLanguages(), offeredLanguages,
                                                    services_.appLanguage ? services_.appLanguage()
                                                                          : QStringLiteral("en"));
}

QString TranslationPreferences::targetLanguageFor(
    const std::optional<QString>& source,
    const std::function<TranslationTargetReach(const QString& target)>& reach) const {
    const QString target = targetLanguage();
    // A target the user chose is kept even where the engine cannot go: the failure says so.
    const bool chosen = !services_.defaults.stringForKey(targetLanguageKey).value_or(QString()).isEmpty();
    if (chosen || !reach || !source || TranslationLanguagePolicy::isSameLanguage(target, *source) ||
        reach(target) != TranslationTargetReach::never)
        return target;
    const QStringList suggested = suggestedTargets(*source, 1, reach);
    return suggested.isEmpty() ? target : suggested.first();
}

void TranslationPreferences::setTargetLanguage(const QString& code) {
    services_.defaults.setString(targetLanguageKey, TranslationLanguagePolicy::normalized(code));
    post();
}

std::optional<QString> TranslationPreferences::secondaryLanguage() const {
    const QString stored = services_.defaults.stringForKey(secondaryLanguageKey).value_or(QString());
    if (stored == askEveryTimeTag)
        return std::nullopt;
    if (!stored.isEmpty())
        return stored;
    return TranslationLanguagePolicy::defaultSecondary(
        targetLanguage(), services_.locale.preferredLanguages(), offeredLanguages);
}

void TranslationPreferences::setSecondaryLanguage(const std::optional<QString>& code) {
    services_.defaults.setString(secondaryLanguageKey,
                                 code ? TranslationLanguagePolicy::normalized(*code) : askEveryTimeTag);
    post();
}

void TranslationPreferences::makeDefaultTarget(const QString& code) {
    const auto choice =
        TranslationLanguagePolicy::promotingTarget(code, targetLanguage(), secondaryLanguage());
    services_.defaults.setString(targetLanguageKey, choice.target);
    services_.defaults.setString(secondaryLanguageKey, choice.secondary.value_or(askEveryTimeTag));
    services_.defaults.setBool(hintDismissedKey, true);
    post();
}

QStringList TranslationPreferences::suggestedTargets(
    const QString& excluding, int limit,
    const std::function<TranslationTargetReach(const QString& target)>& reach) const {
    QStringList result;
    auto consider = [&](const QString& code) {
        const std::optional<QString> offered =
            TranslationLanguagePolicy::offeredLanguage(code, offeredLanguages);
        if (offered && !TranslationLanguagePolicy::isSameLanguage(*offered, excluding) &&
            !result.contains(*offered))
            result.append(*offered);
    };
    for (const QString& code : services_.locale.preferredLanguages())
        consider(code);
    consider(QStringLiteral("en"));
    for (const QString& code : offeredLanguages)
        consider(code);
    if (reach) {
        QStringList now;
        QStringList afterInstall;
        for (const QString& code : std::as_const(result)) {
            switch (reach(code)) {
            case TranslationTargetReach::now:
                now.append(code);
                break;
            case TranslationTargetReach::afterInstall:
                afterInstall.append(code);
                break;
            case TranslationTargetReach::never:
                break;
            }
        }
        result = now + afterInstall;
    }
    return result.mid(0, std::max(0, limit));
}

QString TranslationPreferences::displayName(const QString& code) {
    return LanguageDisplayName::of(code, LanguageDisplayName::uiLocale());
}

// History

bool TranslationPreferences::historyEnabled() const {
    const auto stored = services_.defaults.objectForKey(historyEnabledKey);
    return stored ? stored->toBool() : true;
}

void TranslationPreferences::setHistoryEnabled(bool enabled) {
    services_.defaults.setBool(historyEnabledKey, enabled);
    post();
}

int TranslationPreferences::historyDays() const {
    const auto stored = services_.defaults.objectForKey(historyDaysKey);
    if (!stored || !PreferencesStore::isNumber(*stored))
        return defaultHistoryDays;
    const qint64 days = stored->toLongLong();
    return historyDayOptions.contains(days) ? int(days) : defaultHistoryDays;
}

void TranslationPreferences::setHistoryDays(int days) {
    services_.defaults.setInteger(historyDaysKey, days);
    // The window the rest of the program reads back, so that an unknown value (kept
    // as given) never prunes more than the history page then shows.
    if (services_.history)
        services_.history->prune(historyDays());
    post();
}

// Card

TranslationCardLayout TranslationPreferences::cardLayout() const {
    return services_.defaults.stringForKey(cardLayoutKey) == QStringLiteral("horizontal")
               ? TranslationCardLayout::horizontal
               : TranslationCardLayout::vertical;
}

void TranslationPreferences::setCardLayout(TranslationCardLayout layout) {
    services_.defaults.setString(cardLayoutKey, toRawValue(layout));
    post();
}

std::optional<QSizeF> TranslationPreferences::cardSize() const {
    const auto width = services_.defaults.objectForKey(cardWidthKey);
    const auto height = services_.defaults.objectForKey(cardHeightKey);
    if (!width || !height || !PreferencesStore::isNumber(*width) || !PreferencesStore::isNumber(*height))
        return std::nullopt;
    const QSizeF size(width->toDouble(), height->toDouble());
    if (!(size.width() >= 200 && size.height() >= 120))
        return std::nullopt;
    return size;
}

void TranslationPreferences::setCardSize(const std::optional<QSizeF>& size) {
    if (!size) {
        services_.defaults.removeObject(cardWidthKey);
        services_.defaults.removeObject(cardHeightKey);
        return;
    }
    services_.defaults.setDouble(cardWidthKey, size->width());
    services_.defaults.setDouble(cardHeightKey, size->height());
}

double TranslationPreferences::cardFontSize() const {
    const auto stored = services_.defaults.objectForKey(cardFontSizeKey);
    if (!stored || !PreferencesStore::isNumber(*stored) || !(stored->toDouble() > 0))
        return defaultFontSize;
    return clampedFontSize(stored->toDouble());
}

void TranslationPreferences::setCardFontSize(double points) {
    services_.defaults.setDouble(cardFontSizeKey, clampedFontSize(points));
}

// Language hint

bool TranslationPreferences::showsLanguageHint() const {
    return !languageHintDismissed() && services_.defaults.integerForKey(hintShownKey) < hintShowings;
}

bool TranslationPreferences::languageHintDismissed() const {
    return services_.defaults.boolForKey(hintDismissedKey);
}

void TranslationPreferences::setLanguageHintDismissed(bool dismissed) {
    services_.defaults.setBool(hintDismissedKey, dismissed);
}

void TranslationPreferences::languageHintWasShown() {
    services_.defaults.setInteger(hintShownKey, services_.defaults.integerForKey(hintShownKey) + 1);
}
