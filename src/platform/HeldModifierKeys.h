#pragma once
#include "platform/ModifierFlags.h"

#include <QHash>

// The modifier keys held now, followed from raw key events by keycode, so that left and right
// keys count apart. Raw events miss what happens while a grab of this program holds the
// keyboard (the releases of a hot key's modifiers, for one), so the set is also checked
// against the server's own modifier state, and a key the server no longer holds is forgotten.
class HeldModifierKeys {
public:
    // One raw key event: `flag` is the held modifier the key stands for (empty for any other
    // key). Returns the modifiers held after it.
    ModifierFlags update(quint32 keycode, ModifierFlags flag, bool press);
    // Forgets the keys whose modifier the server does not hold.
    void reconcile(ModifierFlags serverState);
    ModifierFlags flags() const;

private:
    QHash<quint32, ModifierFlags> keys_;
};
