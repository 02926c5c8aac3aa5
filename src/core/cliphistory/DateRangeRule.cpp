#include "core/cliphistory/DateRangeRule.h"

#include "core/clips/StoredForm.h"

#include <QTimeZone>
#include <limits>

namespace {

constexpr qint64 secondsPerDay = 86400;

// now − days × 86,400 s, in milliseconds; a span beyond any representable time saturates,
// so a huge count means "since the beginning of time" rather than wrapping round.
qint64 cutoffMSecs(const QDateTime& now, qint64 days) {
    const qint64 nowMs = now.toMSecsSinceEpoch();
    const qint64 d = std::max<qint64>(days, 0);
    constexpr qint64 msPerDay = secondsPerDay * 1000;
    if (d > std::numeric_limits<qint64>::max() / msPerDay)
        return std::numeric_limits<qint64>::min();
    qint64 cutoff = 0;
    if (__builtin_sub_overflow(nowMs, d * msPerDay, &cutoff))
        return std::numeric_limits<qint64>::min();
    return cutoff;
}

} // namespace

bool DateRangeRule::matches(const QDateTime& time, const QDateTime& now) const {
    switch (which) {
    case Case::today: {
        const QDateTime startOfDay = now.toLocalTime().date().startOfDay();
        return time >= startOfDay;
    }
    case Case::lastDays:
        return time.toMSecsSinceEpoch() >= cutoffMSecs(now, days);
    case Case::olderThanDays:
        return time.toMSecsSinceEpoch() < cutoffMSecs(now, days);
    }
    return false;
}

QJsonObject DateRangeRule::toJson() const {
    QJsonObject payload;
    if (which != Case::today)
        payload.insert(QStringLiteral("_0"), QJsonValue(days));
    return QJsonObject{{toRawValue(which), payload}};
}

std::optional<DateRangeRule> DateRangeRule::fromJson(const QJsonValue& value, QString* error) {
    const auto key = StoredForm::oneCaseKey(value, StoredForm::caseNames<Case>(), error);
    if (!key)
        return std::nullopt;
    const QJsonValue inner = value.toObject().value(*key);
    if (!inner.isObject()) {
        StoredForm::fail(error, QStringLiteral("Expected an object under \"%1\".").arg(*key));
        return std::nullopt;
    }
    const Case which = *fromRawValue<Case>(*key);
    if (which == Case::today)
        return today();
    const auto count = StoredForm::requiredInteger(inner.toObject(), QStringLiteral("_0"), error);
    if (!count)
        return std::nullopt;
    return DateRangeRule{which, *count};
}

size_t qHash(const DateRangeRule& rule, size_t seed) noexcept {
    return qHashMulti(seed, static_cast<int>(rule.which), rule.days);
}
