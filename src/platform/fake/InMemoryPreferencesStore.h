#pragma once
#include "platform/PreferencesStore.h"

// A preferences store that lives in memory only; counts its saves for tests.
class InMemoryPreferencesStore final : public PreferencesStore {
public:
    InMemoryPreferencesStore() = default;
    explicit InMemoryPreferencesStore(const QVariantMap& stored) { adoptStoredValues(stored); }
    int saveCount() const { return saveCount_; }

protected:
    bool persist(const QVariantMap&) override {
        ++saveCount_;
        return true;
    }

private:
    int saveCount_ = 0;
};
