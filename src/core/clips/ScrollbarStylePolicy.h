#pragma once
// Whether this program's scroll bars show only while scrolling: unless the user chose to
// always show scroll bars, the program's own defaults say "WhenScrolling". The key is only
// read from the user's store, never written there.
#include <QString>
#include <optional>

namespace ScrollbarStylePolicy {
inline const QString defaultsKey = QStringLiteral("AppleShowScrollBars");
inline const QString always = QStringLiteral("Always");
inline const QString whenScrolling = QStringLiteral("WhenScrolling");
inline const QString automatic = QStringLiteral("Automatic");

// Set `value` under the key in the program's own defaults, or leave it clear.
struct Decision {
    enum class Kind { set, clear };
    Kind kind = Kind::clear;
    // The text to store, for set.
    QString value;

    bool operator==(const Decision&) const = default;

    static Decision set(QString value) { return {Kind::set, std::move(value)}; }
    static Decision clear() { return {Kind::clear, {}}; }
};

// "Always" clears the program's value; anything else (or nothing) sets "WhenScrolling".
Decision decide(const std::optional<QString>& globalSetting);
} // namespace ScrollbarStylePolicy
