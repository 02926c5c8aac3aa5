#pragma once
#include "platform/SleepWatcher.h"

// Wakes when a test says so.
class FakeSleepWatcher final : public SleepWatcher {
    Q_OBJECT
public:
    void wake() { emit woke(); }
};
