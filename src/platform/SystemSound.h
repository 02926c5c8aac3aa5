#pragma once
// The system's alert sound.
#include <QString>

class SystemSound {
public:
    virtual ~SystemSound() = default;
    // Why no sound is made here; empty when it is.
    virtual QString unavailableReason() const = 0;
    // Rings the bell once; returns at once.
    virtual void beep() = 0;
};
