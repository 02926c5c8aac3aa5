#pragma once
#include "platform/SystemLocale.h"

class FixedSystemLocale final : public SystemLocale {
public:
    explicit FixedSystemLocale(QStringList languages = {}) : languages_(std::move(languages)) {}
    void setPreferredLanguages(const QStringList& languages) { languages_ = languages; }
    QStringList preferredLanguages() const override { return languages_; }

private:
    QStringList languages_;
};
