#pragma once
// RAII helpers that swap a process-wide setting for one test and restore it.
#include "platform/Platform.h"
#include "platform/fake/FixedSystemLocale.h"
#include "platform/fake/InMemoryUserDefaults.h"
#include "platform/fake/RecordingSystemLog.h"

#include <QStringList>

// Installs fresh in-memory user defaults as the standard store.
class ScopedUserDefaults {
public:
    ScopedUserDefaults() {
        auto defaults = std::make_unique<InMemoryUserDefaults>();
        defaults_ = defaults.get();
        Platform::setStandardUserDefaults(std::move(defaults));
    }
    ~ScopedUserDefaults() { Platform::setStandardUserDefaults(nullptr); }
    InMemoryUserDefaults& operator*() const { return *defaults_; }
    InMemoryUserDefaults* operator->() const { return defaults_; }

private:
    InMemoryUserDefaults* defaults_;
};

// Makes the system report the given preferred languages.
class ScopedPreferredLanguages {
public:
    explicit ScopedPreferredLanguages(const QStringList& languages) {
        Platform::setSystemLocale(std::make_unique<FixedSystemLocale>(languages));
    }
    ~ScopedPreferredLanguages() { Platform::setSystemLocale(nullptr); }
};

// Collects console lines instead of writing them to standard error.
class ScopedSystemLog {
public:
    ScopedSystemLog() {
        auto log = std::make_unique<RecordingSystemLog>();
        log_ = log.get();
        Platform::setSystemLog(std::move(log));
    }
    ~ScopedSystemLog() { Platform::setSystemLog(nullptr); }
    QStringList lines() const { return log_->lines(); }

private:
    RecordingSystemLog* log_;
};
