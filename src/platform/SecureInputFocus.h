#pragma once
// Whether the keyboard focus of the desktop lies in a password field, so that features
// that show typed keys (the key display of a recording) can stay blind to secrets.
#include <QString>

class SecureInputFocus {
public:
    virtual ~SecureInputFocus() = default;
    // Plain typed characters may be shown: false while a password text has the focus, and
    // while the focus cannot be followed at all.
    virtual bool allowsPlainCharacters() const = 0;
    // Starts and stops following the focus; the features that show keys hold it while they do.
    virtual void startFollowing() {}
    virtual void stopFollowing() {}
};
