#pragma once
#include "platform/SleepWatcher.h"

// Wakes reported by logind's PrepareForSleep(false) on the system bus.
class LogindSleepWatcher final : public SleepWatcher {
    Q_OBJECT
public:
    LogindSleepWatcher();

private slots:
    void prepareForSleep(bool sleeping);
};
