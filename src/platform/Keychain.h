#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// Generic passwords in the user's keyring, one item per service and account.
// Calls block until the keyring answered; any thread may make them.
class Keychain {
public:
    // Status codes as the keychain reports them; 0 is success.
    static constexpr int success = 0;
    static constexpr int itemNotFound = -25300;

    struct ReadResult {
        int status = itemNotFound;
        std::optional<QByteArray> data;
    };

    virtual ~Keychain() = default;
    virtual ReadResult read(const QString& service, const QString& account) = 0;
    // Replaces the data of an existing item; itemNotFound when there is none.
    virtual int update(const QString& service, const QString& account, const QByteArray& data) = 0;
    virtual int add(const QString& service, const QString& account, const QByteArray& data) = 0;
    virtual int remove(const QString& service, const QString& account) = 0;
};
