#pragma once
// How the application delegate shows the first-launch greeting.
#include "shared/appearance/AppearanceChoices.h"

#include <functional>

// The first-launch greeting.
class OnboardingPresenting {
public:
    virtual ~OnboardingPresenting() = default;
    virtual void show(std::function<void()> onOpenSettings) = 0;
    // The appearance in the settings changed; a greeting not made yet reads it when made.
    virtual void applyAppearance(AppearanceMode mode) = 0;
};
