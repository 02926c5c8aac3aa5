#pragma once
#include <QString>
#include <stdexcept>

// Whether the program starts when the user logs in.
class LoginItem {
public:
    enum class Status { notRegistered, enabled, requiresApproval, notFound };

    // Why registering or unregistering failed.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    virtual ~LoginItem() = default;
    virtual Status status() const = 0;
    // Both throw Error when the system refuses.
    virtual void registerItem() = 0;
    virtual void unregisterItem() = 0;
};
