#pragma once
// Whether any translation engine can run now, and why not. Least interface until the
// translation preferences own it; system() answers from the configured engines.
#include <QString>

class TranslationAvailability {
public:
    virtual ~TranslationAvailability() = default;
    virtual bool isAvailable() = 0;
    // The localization key that explains why translation is unavailable.
    virtual QString unavailableReasonKey() = 0;

    static TranslationAvailability& system();
};
