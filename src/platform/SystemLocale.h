#pragma once
#include <QStringList>

// The user's preferred interface languages, most preferred first (BCP 47 tags).
class SystemLocale {
public:
    virtual ~SystemLocale() = default;
    virtual QStringList preferredLanguages() const = 0;
};
