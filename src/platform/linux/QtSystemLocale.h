#pragma once
#include "platform/SystemLocale.h"

// Preferred languages as the session's locale environment (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG) gives them, read afresh at each call.
class QtSystemLocale final : public SystemLocale {
public:
    QStringList preferredLanguages() const override;
};
