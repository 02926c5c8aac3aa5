#pragma once
// Diagnostic lines about sticker browse mode on standard error, while the environment
// variable TOVRA_STICKER_DEBUG is set (to anything, the empty text included).
#include <QString>
#include <functional>

namespace StickerLog {
inline constexpr char environmentVariable[] = "TOVRA_STICKER_DEBUG";
bool isEnabled();
} // namespace StickerLog

// Writes "[STICKER] ", the message and a line feed; the message is only made when logging is on.
void stickerLog(const std::function<QString()>& message);
