#pragma once
#include "shared/localization/LocalizationManager.h"

#include <concepts>
#include <type_traits>

namespace LocalizationDetail {
inline FormatArgument toArgument(const QString& value) {
    return value;
}
inline FormatArgument toArgument(const char* value) {
    return QString::fromUtf8(value);
}
template <typename T>
requires std::is_integral_v<T> || std::is_enum_v<T> FormatArgument toArgument(T value) {
    return static_cast<qint64>(value);
}
template <typename T>
requires std::is_floating_point_v<T> FormatArgument toArgument(T value) {
    return static_cast<double>(value);
}
} // namespace LocalizationDetail

// The localized text of a key, with "{appName}" filled in.
inline QString L(const QString& key) {
    return LocalizationManager::shared().string(key);
}

// The same, then formatted with the arguments (texts and numbers).
template <typename... Args>
requires(sizeof...(Args) > 0) QString L(const QString& key, Args&&... arguments) {
    return LocalizationManager::shared().string(key, {LocalizationDetail::toArgument(arguments)...});
}

// The localized text of a counted key: the plural form the interface language uses for the
// count, formatted with the count first and the other arguments after it.
template <typename... Args> QString LCount(const QString& key, qint64 count, Args&&... arguments) {
    return LocalizationManager::shared().countedString(key, count,
                                                       {LocalizationDetail::toArgument(arguments)...});
}
