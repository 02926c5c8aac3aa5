#pragma once
#include "platform/SessionInstance.h"

#include <memory>

// The session's copy owns its application id as a bus name (never queued, never replaced)
// and answers org.freedesktop.Application's Activate at the id's object path, as a launcher
// of a D-Bus activatable application calls it; a later start calls that method and ends.
class SessionBusInstance final : public SessionInstance {
    Q_OBJECT
public:
    // The user's session bus.
    SessionBusInstance();
    // A bus at the given address.
    explicit SessionBusInstance(const QString& busAddress);
    ~SessionBusInstance() override;

    Claim claim(const QString& name) override;

    // The object path of a bus name: "app.tovra.brenza" is at "/app/tovra/brenza".
    static QString objectPath(const QString& name);
    // How long a later start waits for the holder's answer.
    static constexpr int answerTimeoutMilliseconds = 10000;

private:
    QString connectionName_;
    // What the bus calls; exported while this process holds the name.
    std::unique_ptr<QObject> object_;
};
