#include "platform/linux/StderrSystemLog.h"

#include <unistd.h>

void StderrSystemLog::write(const QString& line) {
    QByteArray bytes = line.toUtf8();
    bytes.append('\n');
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, data, static_cast<size_t>(left));
        if (n <= 0)
            return;
        data += n;
        left -= n;
    }
}
