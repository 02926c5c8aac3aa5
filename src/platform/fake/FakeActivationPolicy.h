#pragma once
#include "platform/ActivationPolicy.h"

// Remembers the policy asked for; touches no window.
class FakeActivationPolicy final : public ActivationPolicy {
public:
    void stayOutOfTaskbar() override { accessory_ = true; }
    bool staysOutOfTaskbar() const override { return accessory_; }
    void bringToFront(QWindow& window) override {
        ++broughtToFront;
        lastBroughtToFront = &window;
    }

    int broughtToFront = 0;
    QWindow* lastBroughtToFront = nullptr;

private:
    bool accessory_ = false;
};
