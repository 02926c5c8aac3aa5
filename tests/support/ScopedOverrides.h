#pragma once
// RAII helpers that swap one backend of the installed platform services for one test.
#include "platform/fake/FixedSystemLocale.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "platform/fake/RecordingSystemLog.h"
#include "support/ScopedBackend.h"

#include <QStringList>

// Fresh in-memory preferences as the standard store.
class ScopedPreferencesStore : public ScopedBackend<PreferencesStore, InMemoryPreferencesStore> {};

// Makes the system report the given preferred languages.
class ScopedPreferredLanguages : public ScopedBackend<SystemLocale, FixedSystemLocale> {
public:
    explicit ScopedPreferredLanguages(const QStringList& languages)
        : ScopedBackend<SystemLocale, FixedSystemLocale>(std::make_shared<FixedSystemLocale>(languages)) {}
};

// Collects console lines instead of writing them to standard error.
class ScopedSystemLog : public ScopedBackend<SystemLog, RecordingSystemLog> {
public:
    QStringList lines() const { return get()->lines(); }
};
