#pragma once
#include "core/translation/TranslationProviderConfiguration.h"
#include "translation/TranslationConnectionTest.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class ConfiguredTranslationAvailability;
class NotificationCenter;
class TranslationPreferences;

// One engine open in the editor.
struct TranslationProviderDraft {
    TranslationProviderConfiguration configuration;
    // Typed into the editor; empty means no new key.
    QString apiKey;
    bool hasStoredKey = false;
    bool isNew = false;

    bool operator==(const TranslationProviderDraft&) const = default;
    const QString& id() const { return configuration.id; }
    // Complete, and a key stored or typed.
    bool isSavable() const;
};

// The model behind the translation settings page: mirrors the translation preferences,
// writes the user's changes back, edits one engine at a time, stores keys and keeps the
// verdicts of connection tests. Main thread only; follows "preferencesDidChange".
class TranslationProviderListModel final : public QObject {
    Q_OBJECT
public:
    struct Verdict {
        enum class Kind { success, packMissing, failed };
        Kind kind = Kind::failed;
        QString text;
        // packMissing: the pair to download.
        std::optional<QString> source;
        QString target;
        bool operator==(const Verdict&) const = default;
    };

    struct Services {
        TranslationPreferences& preferences;
        NotificationCenter& notifications;
        ConfiguredTranslationAvailability& availability;
        // Keychain; TranslationKeychain's when not given.
        std::function<bool(const QString& account)> hasAPIKey;
        std::function<void(const QString& key, const QString& account, std::function<void(bool)> done)>
            setAPIKey;
        std::function<void(const QString& account)> deleteAPIKey;
        // Empties the translation results cache.
        std::function<void()> clearTranslationCache;
        // The connection test (TranslationConnectionTest::run over the program's services).
        std::function<void(const TranslationProviderConfiguration&,
                           std::function<void(TranslationConnectionTest::Outcome)>)>
            runTest;
    };

    explicit TranslationProviderListModel(Services services, QObject* parent = nullptr);

    const QList<TranslationProviderConfiguration>& providers() const { return providers_; }
    const QString& selectedID() const { return selectedID_; }
    const std::optional<TranslationProviderDraft>& editing() const { return editing_; }
    void setEditing(const std::optional<TranslationProviderDraft>& draft);
    // Why the open draft could not be saved; none while nothing failed.
    const std::optional<QString>& editingError() const { return editingError_; }
    const QHash<QString, Verdict>& verdicts() const { return verdicts_; }
    const std::optional<QString>& testingID() const { return testingID_; }

    const QString& targetLanguage() const { return targetLanguage_; }
    void setTargetLanguage(const QString& code);
    // "ask" stands for no second language.
    const QString& secondaryLanguage() const { return secondaryLanguage_; }
    void setSecondaryLanguage(const QString& code);
    bool historyEnabled() const { return historyEnabled_; }
    void setHistoryEnabled(bool enabled);
    int historyDays() const { return historyDays_; }
    void setHistoryDays(int days);

    bool hasCloudProvider() const;
    // The on-device engine is listed and installed.
    bool showsLanguagePacks() const;

    // Opens the editor on a new engine of the template; nothing is saved.
    void add(TranslationProviderTemplate providerTemplate);
    // Stores the key (when typed) and saves the engine. A key the keyring refuses keeps
    // the editor open with the error and saves nothing.
    void commit(const TranslationProviderDraft& draft);
    void remove(const TranslationProviderConfiguration& configuration);
    void move(qsizetype from, qsizetype to);
    // Starts a connection test; a newer test drops the older one's result.
    void test(const TranslationProviderConfiguration& configuration);
    std::optional<QString> verdictText(const TranslationProviderConfiguration& configuration) const;

    void reload();

signals:
    void providersChanged();
    void editingChanged();
    void verdictsChanged();
    void testingIDChanged();
    void targetLanguageChanged();
    void secondaryLanguageChanged();
    void historyEnabledChanged();
    void historyDaysChanged();

private:
    void save(const TranslationProviderDraft& draft);

    Services services_;
    QList<TranslationProviderConfiguration> providers_;
    QString selectedID_ = TranslationProviderConfiguration::onDeviceID;
    std::optional<TranslationProviderDraft> editing_;
    std::optional<QString> editingError_;
    QHash<QString, Verdict> verdicts_;
    std::optional<QString> testingID_;
    quint64 testGeneration_ = 0;
    quint64 commitGeneration_ = 0;
    QString targetLanguage_;
    QString secondaryLanguage_;
    bool historyEnabled_ = true;
    int historyDays_ = 30;
};
