#pragma once
#include <QString>
#include <functional>
#include <optional>

// The API keys of cloud providers in the user's keyring, one item per keychain account.
// Whether an account has a key is answered from memory and a user-defaults flag, without
// touching the keyring; any thread may ask that. The calls that reach the keyring are
// made on the main thread and answer there later, never before they return: the
// keyring may take its time (an unlock prompt) and the main thread does not wait.
namespace TranslationKeychain {
inline const QString service = QStringLiteral("app.tovra.translation");

bool hasAPIKey(const QString& account);
// The key from memory, or from the keyring on the first call after a change or
// invalidateCache(); none when there is no usable key.
void apiKey(const QString& account, std::function<void(std::optional<QString>)> done);
// Stores the trimmed key; an empty key deletes it. The process keeps the key at once;
// done (when given) learns whether the keyring took it.
void setAPIKey(const QString& key, const QString& account, std::function<void(bool)> done = {});
// done (when given) learns whether the item is gone.
void deleteKey(const QString& account, std::function<void(bool)> done = {});
// The next apiKey() of each account reads the keyring again.
void invalidateCache();

// The user-defaults flag of an account.
QString flagKey(const QString& account);
} // namespace TranslationKeychain
