#pragma once
#include "platform/SecureInputFocus.h"

// A focus that tests put into a password field by hand.
class FakeSecureInputFocus final : public SecureInputFocus {
public:
    bool allowsPlainCharacters() const override { return allows; }
    void startFollowing() override { ++followers; }
    void stopFollowing() override { --followers; }

    bool allows = true;
    int followers = 0;
};
