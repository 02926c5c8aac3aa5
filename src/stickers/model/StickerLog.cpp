#include "stickers/model/StickerLog.h"

#include <cstdio>
#include <cstdlib>

bool StickerLog::isEnabled() {
    // Read on every call, so that a test or a debugging session can switch it at run time.
    return std::getenv(environmentVariable) != nullptr;
}

void stickerLog(const std::function<QString()>& message) {
    if (!StickerLog::isEnabled())
        return;
    const QByteArray line = QStringLiteral("[STICKER] ").toUtf8() + message().toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}
