#pragma once
// How much clip history the clipboard product keeps: an item count, an age and a cap on
// attachment bytes.
#include "platform/RawEnum.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <array>
#include <optional>
#include <utility>

// Qt's `forever` loop keyword is a macro that would swallow the stored case name below;
// nothing in the project uses the keyword.
#ifdef forever
#undef forever
#endif

struct RetentionPolicy {
    enum class Count { n100, n500, n2000, unlimited };
    enum class Age { d1, d7, d30, d90, forever };

    Count count = Count::unlimited;
    Age age = Age::forever;
    qint64 attachmentByteCap = 1073741824;

    // Unlimited count, kept forever, 1 GiB of attachments.
    static RetentionPolicy defaultPolicy() { return {}; }

    // None for `unlimited`.
    static std::optional<qint64> limit(Count count);
    // None for `forever`; days of 86,400 seconds.
    static std::optional<double> seconds(Age age);

    QJsonObject toJson() const;
    static std::optional<RetentionPolicy> fromJson(const QJsonValue& value, QString* error = nullptr);

    bool operator==(const RetentionPolicy&) const = default;
};

inline constexpr std::array<std::pair<RetentionPolicy::Count, const char*>, 4>
rawValueTable(RetentionPolicy::Count) {
    using C = RetentionPolicy::Count;
    return {{{C::n100, "n100"}, {C::n500, "n500"}, {C::n2000, "n2000"}, {C::unlimited, "unlimited"}}};
}

inline constexpr std::array<std::pair<RetentionPolicy::Age, const char*>, 5>
rawValueTable(RetentionPolicy::Age) {
    using A = RetentionPolicy::Age;
    return {{{A::d1, "d1"}, {A::d7, "d7"}, {A::d30, "d30"}, {A::d90, "d90"}, {A::forever, "forever"}}};
}

size_t qHash(const RetentionPolicy& policy, size_t seed = 0) noexcept;
