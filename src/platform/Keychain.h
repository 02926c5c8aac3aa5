#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// Generic passwords in the user's keyring, one item per service and account.
// Every call returns at once; the keyring answers over D-Bus and may take its time
// (an unlock prompt, a stalled service). The completion runs later, on the thread that
// made the call, which runs an event loop: the main thread. It never runs before the
// call has returned, and it runs even when the keyring cannot be reached.
class Keychain {
public:
    // Status codes as the keychain reports them; 0 is success.
    static constexpr int success = 0;
    static constexpr int itemNotFound = -25300;

    struct ReadResult {
        int status = itemNotFound;
        std::optional<QByteArray> data;
    };
    using ReadDone = std::function<void(ReadResult)>;
    using StatusDone = std::function<void(int status)>;

    virtual ~Keychain() = default;
    virtual void read(const QString& service, const QString& account, ReadDone done) = 0;
    // Replaces the data of an existing item; itemNotFound when there is none.
    virtual void update(const QString& service, const QString& account, const QByteArray& data,
                        StatusDone done) = 0;
    virtual void add(const QString& service, const QString& account, const QByteArray& data,
                     StatusDone done) = 0;
    virtual void remove(const QString& service, const QString& account, StatusDone done) = 0;
};
