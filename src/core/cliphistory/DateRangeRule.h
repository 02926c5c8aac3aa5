#pragma once
// The creation-time range of a category predicate. Days are fixed spans of 86,400 seconds;
// only `today` follows the calendar.
#include "platform/RawEnum.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <array>
#include <optional>
#include <utility>

struct DateRangeRule {
    enum class Case { today, lastDays, olderThanDays };

    Case which = Case::today;
    // The day count of `lastDays` and `olderThanDays`; always 0 for `today`.
    qint64 days = 0;

    static DateRangeRule today() { return {Case::today, 0}; }
    static DateRangeRule lastDays(qint64 days) { return {Case::lastDays, days}; }
    static DateRangeRule olderThanDays(qint64 days) { return {Case::olderThanDays, days}; }

    // `today` uses the local calendar and time zone of `now`'s moment.
    bool matches(const QDateTime& time, const QDateTime& now) const;

    QJsonObject toJson() const;
    static std::optional<DateRangeRule> fromJson(const QJsonValue& value, QString* error = nullptr);

    bool operator==(const DateRangeRule&) const = default;
};

inline constexpr std::array<std::pair<DateRangeRule::Case, const char*>, 3>
rawValueTable(DateRangeRule::Case) {
    return {{{DateRangeRule::Case::today, "today"},
             {DateRangeRule::Case::lastDays, "lastDays"},
             {DateRangeRule::Case::olderThanDays, "olderThanDays"}}};
}

size_t qHash(const DateRangeRule& rule, size_t seed = 0) noexcept;
