#pragma once
// The translation settings over preferences in memory: a keyring of recorded calls,
// connection tests, pair checks and installs that the test answers, and the fake platform
// the settings controls draw with.
#include "core/translation/TranslationError.h"
#include "platform/NotificationCenter.h"
#include "platform/fake/FakeOnDeviceTranslation.h"
#include "platform/fake/FixedSystemLocale.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "shared/build/BuildTarget.h"
#include "support/FakePlatform.h"
#include "translation/OnDeviceTranslationHost.h"
#include "translation/TranslationAvailability.h"
#include "translation/TranslationPreferences.h"
#include "translationcard/SettingsTranslationPage.h"

#include <QJsonDocument>
#include <deque>

struct TranslationSettingsFixture {
    using Configuration = TranslationProviderConfiguration;
    using PackStatus = OnDeviceTranslationPacks::Status;

    struct StatusQuery {
        QString source;
        QString target;
        std::function<void(PackStatus)> answer;
    };
    struct Install {
        QString source;
        QString target;
        AsyncCallback<bool> done;
    };

    static Configuration cloud(TranslationProviderTemplate providerTemplate, const QString& id) {
        return TranslationProviderTemplates::configuration(providerTemplate, id);
    }

    explicit TranslationSettingsFixture(const QList<Configuration>& stored = {},
                                        BuildTarget build = BuildTarget::tovraDirect) {
        platform.install();
        BuildTarget::overrideCurrentForTesting(build);
        defaults.setBool(TranslationPreferences::orderMigratedKey, true);
        if (!stored.isEmpty())
            defaults.setData(TranslationPreferences::providersKey,
                             QJsonDocument(Configuration::toJsonArray(stored)).toJson());
    }
    ~TranslationSettingsFixture() { BuildTarget::overrideCurrentForTesting(std::nullopt); }

    TranslationProviderListModel::Services modelServices() {
        return {preferences,
                center,
                availability,
                [this](const QString& account) { return storedKeys.contains(account); },
                [this](const QString& key, const QString& account, std::function<void(bool)> done) {
                    if (keyringRefuses)
                        return done(false);
                    storedKeys.insert(account, key);
                    done(true);
                },
                [this](const QString& account) { deletedKeys.append(account); },
                [] {},
                [this](const Configuration& configuration,
                       std::function<void(TranslationConnectionTest::Outcome)> done) {
                    tests.append({configuration.id, std::move(done)});
                }};
    }

    LanguagePackRow::Services packServices() {
        LanguagePackRow::Services services;
        services.engineInstalled = [this] { return onDevice.engineInstalled; };
        services.status = [this](const QString& source, const QString& target,
                                 std::function<void(PackStatus)> answer) {
            queries.push_back({source, target, std::move(answer)});
        };
        services.download = [this](const QString& source, const QString& target, AsyncCallback<bool> done) {
            installs.push_back({source, target, std::move(done)});
        };
        return services;
    }

    TranslationSettingsServices services() { return {modelServices(), packServices(), {}}; }

    // Answers the oldest waiting pair check.
    void answerQuery(PackStatus status) {
        StatusQuery query = std::move(queries.front());
        queries.pop_front();
        query.answer(status);
    }
    void finishInstall(bool succeeded) {
        Install install = std::move(installs.front());
        installs.pop_front();
        if (succeeded)
            install.done(AsyncResult<bool>::success(true));
        else
            install.done(AsyncResult<bool>::failure(TranslationError::cancelled()));
    }

    FakePlatform platform;
    InMemoryPreferencesStore defaults;
    FixedSystemLocale locale{{"en-US"}};
    NotificationCenter center;
    TranslationPreferences preferences{{defaults, locale, center, nullptr, {}}};
    FakeOnDeviceTranslation onDevice;
    OnDeviceTranslationHost host{&onDevice};
    ConfiguredTranslationAvailability availability{{preferences, onDevice, host, {}, {}, {}}};
    QHash<QString, QString> storedKeys;
    bool keyringRefuses = false;
    QStringList deletedKeys;
    QList<std::pair<QString, std::function<void(TranslationConnectionTest::Outcome)>>> tests;
    std::deque<StatusQuery> queries;
    std::deque<Install> installs;
};
