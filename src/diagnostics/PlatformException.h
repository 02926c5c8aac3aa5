#pragma once
#include <QString>
#include <QVariantMap>
#include <stdexcept>

// An exception with a name of its own beside its reason, and optional details;
// the uncaught-exception record shows all three.
class PlatformException : public std::runtime_error {
public:
    PlatformException(QString name, const QString& reason, QVariantMap userInfo = {})
        : std::runtime_error(reason.toStdString()), name_(std::move(name)), userInfo_(std::move(userInfo)) {}

    const QString& name() const { return name_; }
    const QVariantMap& userInfo() const { return userInfo_; }

private:
    QString name_;
    QVariantMap userInfo_;
};
