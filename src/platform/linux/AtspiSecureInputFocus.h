#pragma once
#include "platform/SecureInputFocus.h"

#include <QtGlobal>
#include <atomic>
#include <memory>

class AtspiBus;

typedef struct _AtspiEventListener AtspiEventListener;
typedef struct _AtspiEvent AtspiEvent;

// Follows the focus through the accessibility bus' focus events: the focused element's
// role says whether it is a password text. Without the bus (none named, or one that does
// not answer) nothing can be told, and the answer is no.
class AtspiSecureInputFocus final : public SecureInputFocus {
public:
    explicit AtspiSecureInputFocus(std::shared_ptr<AtspiBus> bus);
    ~AtspiSecureInputFocus() override;

    bool allowsPlainCharacters() const override { return following_ && !passwordFocused_; }
    void startFollowing() override;
    void stopFollowing() override;

private:
    static void onFocus(AtspiEvent* event, void* self);

    std::shared_ptr<AtspiBus> bus_;
    // The count of holders, read by the AT-SPI thread's tasks.
    std::atomic<int> followers_{0};
    // Written on the AT-SPI thread and by focus events on any thread, read on the GUI thread.
    std::atomic<bool> following_{false};
    std::atomic<bool> passwordFocused_{false};
    std::atomic<quint64> focusGeneration_{0};
    // Touched only on the AT-SPI thread.
    AtspiEventListener* listener_ = nullptr;
};
