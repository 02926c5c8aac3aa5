#pragma once
#include "shared/settings/AppSettings.h"

class UserDefaults;

// Keeps AppSettings in the user defaults store: one key per field, three keys per
// hot key, JSON data for the two lists. No cache: every load reads every key.
class SettingsStore {
public:
    // Registers the default values; registering again is harmless.
    explicit SettingsStore(UserDefaults& defaults);

    AppSettings load() const;
    void save(const AppSettings& settings) const;

    UserDefaults& defaults() const { return defaults_; }

private:
    std::optional<double> loadOptionalDouble(const QString& key) const;
    std::optional<GlobalHotkeyBinding> loadHotkey(const QString& enabledKey, const QString& keyCodeKey,
                                                  const QString& modifiersKey,
                                                  std::optional<GlobalHotkeyBinding> fallback) const;
    qint64 loadRecordingCameraSize() const;
    QString loadTextExpansionPrefix() const;
    QList<BlockedAppEntry> loadBlockedApps() const;
    QList<FilterCategory> loadCategories() const;
    std::optional<qint64> storedInteger(const QString& key) const;

    UserDefaults& defaults_;
};
