#pragma once
// The state of text recognition of a clip's image; stored as its integer.
#include <optional>

enum class OCRStatus { pending = 0, done = 1, failed = 2 };

inline std::optional<OCRStatus> ocrStatusFromRawValue(int raw) {
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<OCRStatus>(raw);
}

inline int toRawValue(OCRStatus status) {
    return static_cast<int>(status);
}
