#pragma once
#include "platform/SystemLog.h"

#include <QMutex>
#include <QStringList>

// Keeps every line written, for tests.
class RecordingSystemLog final : public SystemLog {
public:
    void write(const QString& line) override {
        QMutexLocker lock(&mutex_);
        lines_.append(line);
    }
    QStringList lines() const {
        QMutexLocker lock(&mutex_);
        return lines_;
    }

private:
    mutable QMutex mutex_;
    QStringList lines_;
};
