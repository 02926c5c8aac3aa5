#pragma once
#include "platform/LanguageNames.h"

class IcuLanguageNames final : public LanguageNames {
public:
    std::optional<QString> nameOfIdentifier(const QString& identifier,
                                            const QString& inLocale) const override;
    std::optional<QString> nameOfLanguageCode(const QString& code, const QString& inLocale) const override;
    QString capitalizingFirst(const QString& text, const QString& inLocale) const override;
};
