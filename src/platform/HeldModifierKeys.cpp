#include "platform/HeldModifierKeys.h"

ModifierFlags HeldModifierKeys::update(quint32 keycode, ModifierFlags flag, bool press) {
    const ModifierFlags held = flag.heldModifiers();
    if (press && !held.isEmpty())
        keys_.insert(keycode, held);
    else if (!press)
        keys_.remove(keycode);
    return flags();
}

void HeldModifierKeys::reconcile(ModifierFlags serverState) {
    const ModifierFlags held = serverState.heldModifiers();
    for (auto it = keys_.begin(); it != keys_.end();) {
        if (held.contains(it.value()))
            ++it;
        else
            it = keys_.erase(it);
    }
}

ModifierFlags HeldModifierKeys::flags() const {
    ModifierFlags result;
    for (const ModifierFlags flag : keys_)
        result |= flag;
    return result;
}
