#include "shared/services/ServiceLog.h"

#include <QMutex>
#include <cstdio>

namespace ServiceLog {

namespace {

struct WriterState {
    QMutex lock;
    std::function<void(const QString&)> writer;
};

WriterState& state() {
    static WriterState writer;
    return writer;
}

} // namespace

void write(const QString& message) {
    std::function<void(const QString&)> writer;
    {
        WriterState& s = state();
        QMutexLocker lock(&s.lock);
        writer = s.writer;
    }
    if (writer) {
        writer(message);
        return;
    }
    const QByteArray line = message.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
}

void setWriter(std::function<void(const QString&)> writer) {
    WriterState& s = state();
    QMutexLocker lock(&s.lock);
    s.writer = std::move(writer);
}

} // namespace ServiceLog
