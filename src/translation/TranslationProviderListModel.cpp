#include "translation/TranslationProviderListModel.h"

#include "platform/NotificationCenter.h"
#include "shared/localization/Localization.h"
#include "translation/TranslationAvailability.h"
#include "translation/TranslationKeychain.h"
#include "translation/TranslationPreferences.h"

#include <QPointer>

using Configuration = TranslationProviderConfiguration;

namespace {

const QString separator = QStringLiteral(" \u00B7 ");

} // namespace

bool TranslationProviderDraft::isSavable() const {
    return configuration.isComplete() && (hasStoredKey || !apiKey.trimmed().isEmpty());
}

TranslationProviderListModel::TranslationProviderListModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    if (!services_.hasAPIKey)
        services_.hasAPIKey = &TranslationKeychain::hasAPIKey;
    if (!services_.setAPIKey)
        services_.setAPIKey = [](const QString& key, const QString& account, std::function<void(bool)> done) {
            TranslationKeychain::setAPIKey(key, account, std::move(done));
        };
    if (!services_.deleteAPIKey)
        services_.deleteAPIKey = [](const QString& account) { TranslationKeychain::deleteKey(account); };
    TranslationPreferences& preferences = services_.preferences;
    targetLanguage_ = preferences.targetLanguage();
    secondaryLanguage_ = preferences.secondaryLanguage().value_or(TranslationPreferences::askEveryTimeTag);
    historyEnabled_ = preferences.historyEnabled();
    historyDays_ = preferences.historyDays();
    reload();
    services_.notifications.observe(TranslationPreferences::didChange, this,
                                    [this](const QVariant&) { reload(); });
}

void TranslationProviderListModel::reload() {
    TranslationPreferences& preferences = services_.preferences;
    const auto list = preferences.providers();
    const QString selected = list.isEmpty() ? Configuration::onDeviceID : list.first().id;
    if (list != providers_ || selected != selectedID_) {
        providers_ = list;
        selectedID_ = selected;
        emit providersChanged();
    }
    setTargetLanguage(preferences.targetLanguage());
    setSecondaryLanguage(preferences.secondaryLanguage().value_or(TranslationPreferences::askEveryTimeTag));
    setHistoryEnabled(preferences.historyEnabled());
    setHistoryDays(preferences.historyDays());
}

void TranslationProviderListModel::setEditing(const std::optional<TranslationProviderDraft>& draft) {
    if (draft == editing_ && !editingError_)
        return;
    editing_ = draft;
    editingError_.reset();
    // A commit still waiting for the keyring no longer belongs to what is open.
    ++commitGeneration_;
    emit editingChanged();
}

void TranslationProviderListModel::setTargetLanguage(const QString& code) {
    if (code == targetLanguage_)
        return;
    targetLanguage_ = code;
    emit targetLanguageChanged();
    services_.preferences.setTargetLanguage(code);
}

void TranslationProviderListModel::setSecondaryLanguage(const QString& code) {
    if (code == secondaryLanguage_)
        return;
    secondaryLanguage_ = code;
    emit secondaryLanguageChanged();
    services_.preferences.setSecondaryLanguage(
        code == TranslationPreferences::askEveryTimeTag ? std::nullopt : std::optional(code));
}

void TranslationProviderListModel::setHistoryEnabled(bool enabled) {
    if (enabled == historyEnabled_)
        return;
    historyEnabled_ = enabled;
    emit historyEnabledChanged();
    services_.preferences.setHistoryEnabled(enabled);
}

void TranslationProviderListModel::setHistoryDays(int days) {
    if (days == historyDays_)
        return;
    historyDays_ = days;
    emit historyDaysChanged();
    services_.preferences.setHistoryDays(days);
}

bool TranslationProviderListModel::hasCloudProvider() const {
    return std::any_of(providers_.begin(), providers_.end(),
                       [](const Configuration& entry) { return !entry.isOnDevice(); });
}

bool TranslationProviderListModel::showsLanguagePacks() const {
    return services_.availability.onDeviceEngineInstalled() &&
           std::any_of(providers_.begin(), providers_.end(),
                       [](const Configuration& entry) { return entry.isOnDevice(); });
}

void TranslationProviderListModel::add(TranslationProviderTemplate providerTemplate) {
    const QString id = TranslationProviderList::freshID(providerTemplate, providers_);
    Configuration configuration = TranslationProviderTemplates::configuration(providerTemplate, id);
    if (configuration.name.isEmpty())
        configuration.name = L(QStringLiteral("translate.provider.custom"));
    setEditing(TranslationProviderDraft{configuration, QString(), false, true});
}

void TranslationProviderListModel::commit(const TranslationProviderDraft& draft) {
    const QString key = draft.apiKey.trimmed();
    if (key.isEmpty())
        return save(draft);
    const quint64 generation = ++commitGeneration_;
    QPointer<TranslationProviderListModel> model(this);
    services_.setAPIKey(key, draft.configuration.keychainAccount, [model, generation, draft](bool stored) {
        if (!model || generation != model->commitGeneration_)
            return;
        if (stored)
            return model->save(draft);
        // The engine would be listed without a key it needs: keep the editor open.
        model->editing_ = draft;
        model->editingError_ = L(QStringLiteral("translate.provider.keyNotSaved"));
        emit model->editingChanged();
    });
}

void TranslationProviderListModel::save(const TranslationProviderDraft& draft) {
    QList<Configuration> list;
    bool replaced = false;
    for (const auto& entry : providers_) {
        if (entry.isOnDevice())
            continue;
        if (entry.id == draft.configuration.id) {
            list.append(draft.configuration);
            replaced = true;
        } else {
            list.append(entry);
        }
    }
    if (!replaced)
        list.append(draft.configuration);
    services_.preferences.setProviders(list);
    services_.clearTranslationCache();
    if (verdicts_.remove(draft.configuration.id))
        emit verdictsChanged();
    editing_.reset();
    editingError_.reset();
    ++commitGeneration_;
    emit editingChanged();
    reload();
}

void TranslationProviderListModel::remove(const Configuration& configuration) {
    if (configuration.isOnDevice())
        return;
    services_.deleteAPIKey(configuration.keychainAccount);
    QList<Configuration> list = providers_;
    list.removeIf([&](const Configuration& entry) { return entry.id == configuration.id; });
    services_.preferences.setProviders(list);
    if (verdicts_.remove(configuration.id))
        emit verdictsChanged();
    services_.clearTranslationCache();
    reload();
}

void TranslationProviderListModel::move(qsizetype from, qsizetype to) {
    if (from == to)
        return;
    services_.preferences.setProviders(TranslationProviderList::moved(providers_, from, to));
    reload();
}

void TranslationProviderListModel::test(const Configuration& configuration) {
    const quint64 generation = ++testGeneration_;
    testingID_ = configuration.id;
    emit testingIDChanged();
    if (verdicts_.remove(configuration.id))
        emit verdictsChanged();
    QPointer<TranslationProviderListModel> model(this);
    const QString id = configuration.id;
    services_.runTest(configuration, [model, generation, id](TranslationConnectionTest::Outcome outcome) {
        if (!model || generation != model->testGeneration_)
            return;
        Verdict verdict;
        if (const auto* success = std::get_if<TranslationConnectionTest::Success>(&outcome)) {
            verdict = {Verdict::Kind::success,
                       success->pairLabel + separator +
                           L(QStringLiteral("translate.test.seconds"), success->seconds) + separator +
                           success->translation,
                       std::nullopt,
                       {}};
        } else if (const auto* missing = std::get_if<TranslationConnectionTest::PackMissing>(&outcome)) {
            verdict = {Verdict::Kind::packMissing, missing->message, missing->source, missing->target};
        } else {
            verdict = {Verdict::Kind::failed,
                       std::get<TranslationConnectionTest::Failure>(outcome).message,
                       std::nullopt,
                       {}};
        }
        model->testingID_.reset();
        emit model->testingIDChanged();
        model->verdicts_.insert(id, verdict);
        emit model->verdictsChanged();
    });
}

std::optional<QString> TranslationProviderListModel::verdictText(const Configuration& configuration) const {
    const auto found = verdicts_.constFind(configuration.id);
    if (found == verdicts_.constEnd())
        return std::nullopt;
    return found->text;
}
