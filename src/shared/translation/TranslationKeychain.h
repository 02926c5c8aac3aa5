#pragma once
#include <QString>
#include <optional>

// The API keys of cloud providers in the user's keyring, one item per keychain account.
// Whether an account has a key is answered from memory and a user-defaults flag, without
// touching the keyring. Any thread may call these.
namespace TranslationKeychain {
inline const QString service = QStringLiteral("app.tovra.translation");

bool hasAPIKey(const QString& account);
std::optional<QString> apiKey(const QString& account);
// Stores the trimmed key; an empty key deletes it. True on success.
bool setAPIKey(const QString& key, const QString& account);
// True when the item is gone.
bool deleteKey(const QString& account);
// The next apiKey() of each account reads the keyring again.
void invalidateCache();

// The user-defaults flag of an account.
QString flagKey(const QString& account);
} // namespace TranslationKeychain
