#pragma once
#include "platform/SystemSound.h"

// Counts the beeps.
class FakeSystemSound final : public SystemSound {
public:
    int beeps = 0;
    QString unavailableReason() const override { return {}; }
    void beep() override { ++beeps; }
};
