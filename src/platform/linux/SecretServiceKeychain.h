#pragma once
#include "platform/Keychain.h"

// The Secret Service keyring (GNOME Keyring, KWallet) through qtkeychain. A key is kept
// in the keyring or not at all: the plain-text fallback stays off. Each call starts a
// job that answers through the caller's event loop; nothing waits for the keyring.
class SecretServiceKeychain final : public Keychain {
public:
    void read(const QString& service, const QString& account, ReadDone done) override;
    // A write replaces an existing item and creates a missing one.
    void update(const QString& service, const QString& account, const QByteArray& data,
                StatusDone done) override;
    void add(const QString& service, const QString& account, const QByteArray& data,
             StatusDone done) override;
    void remove(const QString& service, const QString& account, StatusDone done) override;
};
