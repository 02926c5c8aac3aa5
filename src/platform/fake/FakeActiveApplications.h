#pragma once
#include "platform/ActiveApplications.h"

#include <QHash>
#include <mutex>

class FakeActiveApplications final : public ActiveApplications {
public:
    std::optional<ApplicationIdentity> activeApp() const override {
        std::lock_guard lock(mutex_);
        return activeApp_;
    }
    std::optional<QString> displayName(const QString& identifier) const override {
        std::lock_guard lock(mutex_);
        const auto it = names_.constFind(identifier);
        return it == names_.cend() ? std::nullopt : std::optional<QString>(*it);
    }

    void setActiveApp(std::optional<ApplicationIdentity> app) {
        std::lock_guard lock(mutex_);
        activeApp_ = std::move(app);
    }
    void setName(const QString& identifier, const QString& name) {
        std::lock_guard lock(mutex_);
        names_.insert(identifier, name);
    }

private:
    mutable std::mutex mutex_;
    std::optional<ApplicationIdentity> activeApp_;
    QHash<QString, QString> names_;
};
