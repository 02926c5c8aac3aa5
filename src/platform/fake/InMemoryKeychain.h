#pragma once
#include "platform/Keychain.h"

#include <QHash>
#include <QMutex>
#include <QPair>

// A keyring in memory. Tests script failing calls and count the reads.
class InMemoryKeychain final : public Keychain {
public:
    ReadResult read(const QString& service, const QString& account) override {
        QMutexLocker lock(&mutex_);
        ++reads_;
        const auto found = items_.constFind({service, account});
        if (found == items_.constEnd())
            return {itemNotFound, std::nullopt};
        return {success, *found};
    }
    int update(const QString& service, const QString& account, const QByteArray& data) override {
        QMutexLocker lock(&mutex_);
        if (updateStatus_ != success)
            return updateStatus_;
        auto found = items_.find({service, account});
        if (found == items_.end())
            return itemNotFound;
        *found = data;
        return success;
    }
    int add(const QString& service, const QString& account, const QByteArray& data) override {
        QMutexLocker lock(&mutex_);
        if (addStatus_ != success)
            return addStatus_;
        items_.insert({service, account}, data);
        return success;
    }
    int remove(const QString& service, const QString& account) override {
        QMutexLocker lock(&mutex_);
        if (removeStatus_ != success)
            return removeStatus_;
        return items_.remove({service, account}) ? success : itemNotFound;
    }

    // Changes made behind the program's back.
    void setItem(const QString& service, const QString& account, const QByteArray& data) {
        QMutexLocker lock(&mutex_);
        items_.insert({service, account}, data);
    }
    void removeItem(const QString& service, const QString& account) {
        QMutexLocker lock(&mutex_);
        items_.remove({service, account});
    }
    std::optional<QByteArray> item(const QString& service, const QString& account) const {
        QMutexLocker lock(&mutex_);
        const auto found = items_.constFind({service, account});
        return found == items_.constEnd() ? std::nullopt : std::optional(*found);
    }
    int reads() const {
        QMutexLocker lock(&mutex_);
        return reads_;
    }
    void failUpdates(int status) { updateStatus_ = status; }
    void failAdds(int status) { addStatus_ = status; }
    void failRemovals(int status) { removeStatus_ = status; }

private:
    mutable QMutex mutex_;
    QHash<QPair<QString, QString>, QByteArray> items_;
    int reads_ = 0;
    int updateStatus_ = success;
    int addStatus_ = success;
    int removeStatus_ = success;
};
