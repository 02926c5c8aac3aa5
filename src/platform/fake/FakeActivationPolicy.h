#pragma once
#include "platform/ActivationPolicy.h"

// Remembers the policy asked for; touches no window.
class FakeActivationPolicy final : public ActivationPolicy {
public:
    void becomeAccessory() override { accessory_ = true; }
    bool isAccessory() const override { return accessory_; }

private:
    bool accessory_ = false;
};
