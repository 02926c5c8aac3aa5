#pragma once
// Whether our own preferences override the user's global scroll-bar setting.
#include <QString>
#include <optional>

namespace ScrollbarStylePolicy {
inline const QString defaultsKey = QStringLiteral("AppleShowScrollBars");
inline const QString always = QStringLiteral("Always");
inline const QString whenScrolling = QStringLiteral("WhenScrolling");
inline const QString automatic = QStringLiteral("Automatic");

// Write `value` under the key, or clear the key when `value` is none.
struct Decision {
    std::optional<QString> value;
    static Decision set(QString value) { return {std::move(value)}; }
    static Decision clear() { return {}; }
    bool operator==(const Decision&) const = default;
};

inline Decision decide(const std::optional<QString>& globalSetting) {
    if (globalSetting && *globalSetting == always)
        return Decision::clear();
    return Decision::set(whenScrolling);
}
} // namespace ScrollbarStylePolicy
