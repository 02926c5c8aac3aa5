#pragma once
#include "platform/GlobalPreferences.h"

#include <QVariantMap>

// System-wide preferences as a test sets them.
class FakeGlobalPreferences final : public GlobalPreferences {
public:
    void set(const QString& key, const QVariant& value) { values_.insert(key, value); }
    void remove(const QString& key) { values_.remove(key); }
    std::optional<QVariant> globalValue(const QString& key) const override {
        auto it = values_.constFind(key);
        return it == values_.cend() ? std::nullopt : std::optional<QVariant>(*it);
    }

private:
    QVariantMap values_;
};
