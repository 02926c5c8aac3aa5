#pragma once
#include "platform/ApplicationIcons.h"

#include <QHash>

// Installed applications as a test lists them: identifier to path, path to icon.
class FakeApplicationIcons final : public ApplicationIcons {
public:
    void install(const QString& identifier, const QString& path, const QIcon& icon) {
        paths_.insert(identifier, path);
        icons_.insert(path, icon);
    }
    std::optional<QString> applicationPath(const QString& identifier) const override {
        auto it = paths_.constFind(identifier);
        return it == paths_.cend() ? std::nullopt : std::optional<QString>(*it);
    }
    QIcon iconForFile(const QString& path) const override { return icons_.value(path); }

private:
    QHash<QString, QString> paths_;
    QHash<QString, QIcon> icons_;
};
