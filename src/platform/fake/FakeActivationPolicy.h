#pragma once
#include "platform/ActivationPolicy.h"

// Remembers the policy asked for; touches no window.
class FakeActivationPolicy final : public ActivationPolicy {
public:
    void becomeAccessory() override { accessory_ = true; }
    bool isAccessory() const override { return accessory_; }
    void bringToFront(QWindow& window) override {
        ++broughtToFront;
        lastBroughtToFront = &window;
    }

    int broughtToFront = 0;
    QWindow* lastBroughtToFront = nullptr;

private:
    bool accessory_ = false;
};
