#pragma once
#include "shared/settings/AppSettings.h"

class PreferencesStore;

// Keeps AppSettings in the preferences store: one key per field, three keys per
// hot key, JSON data for the two lists. No cache: every load reads every key.
class SettingsStore {
public:
    // Registers the default values; registering again is harmless.
    explicit SettingsStore(PreferencesStore& defaults);

    AppSettings load() const;
    void save(const AppSettings& settings) const;

    PreferencesStore& defaults() const { return defaults_; }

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

    PreferencesStore& defaults_;
};
