#pragma once
#include "platform/UserDefaults.h"

// A user defaults store that lives in memory only; counts its saves for tests.
class InMemoryUserDefaults final : public UserDefaults {
public:
    InMemoryUserDefaults() = default;
    explicit InMemoryUserDefaults(const QVariantMap& stored) { adoptStoredValues(stored); }
    int saveCount() const { return saveCount_; }

protected:
    bool persist(const QVariantMap&) override {
        ++saveCount_;
        return true;
    }

private:
    int saveCount_ = 0;
};
