#pragma once
#include "platform/LoginItem.h"

#include <QStringList>

// A login item that records the calls it receives; failures can be scripted.
class FakeLoginItem final : public LoginItem {
public:
    Status currentStatus = Status::notRegistered;
    QString failure; // non-empty: register and unregister throw with this text
    QStringList calls;

    Status status() const override { return currentStatus; }
    void registerItem() override {
        calls.append(QStringLiteral("register"));
        if (!failure.isEmpty())
            throw Error(failure.toStdString());
        currentStatus = Status::enabled;
    }
    void unregisterItem() override {
        calls.append(QStringLiteral("unregister"));
        if (!failure.isEmpty())
            throw Error(failure.toStdString());
        currentStatus = Status::notRegistered;
    }
};
