#pragma once
#include "platform/SecureInputFocus.h"

typedef struct _AtspiEventListener AtspiEventListener;
typedef struct _AtspiEvent AtspiEvent;

// Follows the focus through the accessibility bus' focus events: the focused element's
// role says whether it is a password text. Without the bus nothing can be told, and the
// answer is no.
class AtspiSecureInputFocus final : public SecureInputFocus {
public:
    AtspiSecureInputFocus();
    ~AtspiSecureInputFocus() override;

    bool allowsPlainCharacters() const override { return following_ && !passwordFocused_; }
    void startFollowing() override;
    void stopFollowing() override;

private:
    static void onFocus(AtspiEvent* event, void* self);

    int followers_ = 0;
    bool following_ = false;
    bool passwordFocused_ = false;
    AtspiEventListener* listener_ = nullptr;
};
