#pragma once
// Stored enumerations: each enum E provides a constexpr table of (case, raw value)
// pairs through `rawValueTable(E)`, found by argument-dependent lookup:
//
//   enum class Corner { bottomRight, topLeft };
//   inline constexpr std::array<std::pair<Corner, const char*>, 2> rawValueTable(Corner) {
//       return {{{Corner::bottomRight, "bottomRight"}, {Corner::topLeft, "topLeft"}}};
//   }
//
// The table order is the order of all cases. Raw values are a stored contract: never
// rename or renumber them.
#include <QList>
#include <QString>
#include <optional>

template <typename E> QString toRawValue(E value) {
    for (const auto& [c, raw] : rawValueTable(E{}))
        if (c == value)
            return QString::fromUtf8(raw);
    return {};
}

template <typename E> std::optional<E> fromRawValue(const QString& raw) {
    for (const auto& [c, text] : rawValueTable(E{}))
        if (raw == QLatin1String(text))
            return c;
    return std::nullopt;
}

template <typename E> QList<E> allCases() {
    QList<E> cases;
    for (const auto& entry : rawValueTable(E{}))
        cases.append(entry.first);
    return cases;
}
