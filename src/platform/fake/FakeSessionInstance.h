#pragma once
#include "platform/SessionInstance.h"

// A session bus as a test sets it: every claim gets `answer`; requestActivation() plays a
// later start.
class FakeSessionInstance final : public SessionInstance {
    Q_OBJECT
public:
    Claim answer = Claim::first;

    Claim claim(const QString&) override { return answer; }
    void requestActivation() { emit activationRequested(); }
};
