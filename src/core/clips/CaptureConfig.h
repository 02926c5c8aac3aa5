#pragma once
// The user's choices for recording the clipboard into the clip history: which applications
// may be recorded, a pause switch, the monitor's polling cadence and the retention policy.
#include "core/clips/RetentionPolicy.h"
#include "platform/RawEnum.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <array>
#include <optional>
#include <utility>

struct CaptureConfig {
    enum class Mode { blacklist, whitelist };

    Mode mode = Mode::blacklist;
    QSet<QString> blacklist;
    QSet<QString> whitelist;
    bool isPaused = false;
    double activeInterval = 0.2;
    double idleInterval = 1.0;
    double idleAfter = 20.0;
    RetentionPolicy retentionPolicy = RetentionPolicy::defaultPolicy();

    static CaptureConfig defaultConfig() { return {}; }

    // Bundle identifiers are compared exactly; content naming no application passes the
    // block list but never the allow list.
    bool allowsCaptureFromApplicationID(const std::optional<QString>& applicationID) const;

    // None when an interval is not a finite number, which JSON cannot hold.
    std::optional<QJsonObject> toJson() const;
    static std::optional<CaptureConfig> fromJson(const QJsonValue& value, QString* error = nullptr);

    bool operator==(const CaptureConfig&) const = default;
};

inline constexpr std::array<std::pair<CaptureConfig::Mode, const char*>, 2>
rawValueTable(CaptureConfig::Mode) {
    return {{{CaptureConfig::Mode::blacklist, "blacklist"}, {CaptureConfig::Mode::whitelist, "whitelist"}}};
}

size_t qHash(const CaptureConfig& config, size_t seed = 0) noexcept;
