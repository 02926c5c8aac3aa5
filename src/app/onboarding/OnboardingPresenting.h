#pragma once
// How the application delegate shows the first-launch greeting.
#include <functional>

// The first-launch greeting.
class OnboardingPresenting {
public:
    virtual ~OnboardingPresenting() = default;
    virtual void show(std::function<void()> onOpenSettings) = 0;
};
