#pragma once
#include "platform/Keychain.h"

// The Secret Service keyring (GNOME Keyring, KWallet) through qtkeychain. A key is kept
// in the keyring or not at all: the plain-text fallback stays off.
class SecretServiceKeychain final : public Keychain {
public:
    ReadResult read(const QString& service, const QString& account) override;
    // A write replaces an existing item and creates a missing one.
    int update(const QString& service, const QString& account, const QByteArray& data) override;
    int add(const QString& service, const QString& account, const QByteArray& data) override;
    int remove(const QString& service, const QString& account) override;
};
