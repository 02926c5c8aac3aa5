#pragma once
#include "platform/Keychain.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QTimer>

// A keyring in memory. Tests script failing calls, count the reads and make the
// keyring slow: answers come through the event loop after a delay, or only when
// released, as a keyring waiting for its unlock prompt does.
class InMemoryKeychain final : public Keychain {
public:
    void read(const QString& service, const QString& account, ReadDone done) override {
        ReadResult result;
        {
            QMutexLocker lock(&mutex_);
            ++reads_;
            const auto found = items_.constFind({service, account});
            result = found == items_.constEnd() ? ReadResult{itemNotFound, std::nullopt}
                                                : ReadResult{success, *found};
        }
        answer([done = std::move(done), result] { done(result); });
    }
    void update(const QString& service, const QString& account, const QByteArray& data,
                StatusDone done) override {
        int status = success;
        {
            QMutexLocker lock(&mutex_);
            auto found = items_.find({service, account});
            if (updateStatus_ != success)
                status = updateStatus_;
            else if (found == items_.end())
                status = itemNotFound;
            else
                *found = data;
        }
        answer([done = std::move(done), status] { done(status); });
    }
    void add(const QString& service, const QString& account, const QByteArray& data,
             StatusDone done) override {
        int status = success;
        {
            QMutexLocker lock(&mutex_);
            if (addStatus_ != success)
                status = addStatus_;
            else
                items_.insert({service, account}, data);
        }
        answer([done = std::move(done), status] { done(status); });
    }
    void remove(const QString& service, const QString& account, StatusDone done) override {
        int status = success;
        {
            QMutexLocker lock(&mutex_);
            if (removeStatus_ != success)
                status = removeStatus_;
            else
                status = items_.remove({service, account}) ? success : itemNotFound;
        }
        answer([done = std::move(done), status] { done(status); });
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

    // Answers come this long after the call.
    void setAnswerDelay(int milliseconds) { delayMilliseconds_ = milliseconds; }
    // Answers wait until released (the keyring stalls).
    void holdAnswers() { holding_ = true; }
    void releaseAnswers() {
        holding_ = false;
        const QList<std::function<void()>> held = std::exchange(held_, {});
        for (const auto& deliver : held)
            answer(deliver);
    }
    qsizetype heldAnswers() const { return held_.size(); }

private:
    // Answers are made on the caller's thread; the fake is driven from the main thread.
    void answer(std::function<void()> deliver) {
        if (holding_) {
            held_.append(std::move(deliver));
            return;
        }
        QTimer::singleShot(delayMilliseconds_, &context_, std::move(deliver));
    }

    mutable QMutex mutex_;
    QHash<QPair<QString, QString>, QByteArray> items_;
    int reads_ = 0;
    int updateStatus_ = success;
    int addStatus_ = success;
    int removeStatus_ = success;
    int delayMilliseconds_ = 0;
    bool holding_ = false;
    QList<std::function<void()>> held_;
    QObject context_;
};
