#include "shared/settings/AppSettings.h"

#include "shared/build/BuildTarget.h"

#include <cmath>
#include <limits>

const AppSettings& AppSettings::defaultSettings() {
    static const AppSettings value = [] {
        AppSettings settings;
        settings.launchAtLogin = BuildTarget::current().launchesAtLoginByDefault();
        settings.categories = FilterCategory::builtinDefaults();
        settings.blockedApps = DefaultAppExclusions::entries();
        return settings;
    }();
    return value;
}

double AppSettings::clampedBarHeight(double height) {
    return std::clamp(height, barHeightMin, barHeightMax);
}

std::pair<double, double> AppSettings::clampedWindowSize(double width, double height) {
    return {std::clamp(width, windowWidthMin, windowWidthMax),
            std::clamp(height, windowHeightMin, windowHeightMax)};
}

std::pair<qint64, qint64> AppSettings::pauseRemainingComponents(double seconds) {
    // NaN counts like a negative time; +infinity and huge values saturate, since
    // converting an out-of-range double to an integer is undefined.
    constexpr qint64 maxMinutes = std::numeric_limits<qint64>::max();
    qint64 totalMinutes = 1;
    if (std::isnan(seconds) || seconds <= 0) {
        totalMinutes = 1;
    } else {
        const double minutes = std::ceil(seconds / 60.0);
        if (minutes >= 9.2233720368547758e18)
            totalMinutes = maxMinutes;
        else
            totalMinutes = std::max<qint64>(1, static_cast<qint64>(minutes));
    }
    return {totalMinutes / 60, totalMinutes % 60};
}

RetentionPolicy AppSettings::retentionPolicy() const {
    RetentionPolicy policy = RetentionPolicy::defaultPolicy();
    switch (historyLimit) {
    case 100:
        policy.count = RetentionPolicy::Count::n100;
        break;
    case 500:
        policy.count = RetentionPolicy::Count::n500;
        break;
    case 2000:
        policy.count = RetentionPolicy::Count::n2000;
        break;
    default:
        policy.count = RetentionPolicy::Count::unlimited;
    }
    switch (retentionDays) {
    case 7:
        policy.age = RetentionPolicy::Age::d7;
        break;
    case 30:
        policy.age = RetentionPolicy::Age::d30;
        break;
    case 90:
        policy.age = RetentionPolicy::Age::d90;
        break;
    default:
        policy.age = RetentionPolicy::Age::forever;
    }
    return policy;
}

CaptureConfig AppSettings::captureConfig() const {
    QSet<QString> identifiers;
    for (const BlockedAppEntry& entry : blockedApps)
        identifiers.insert(entry.applicationID);
    CaptureConfig config;
    config.mode = captureMode;
    if (captureMode == CaptureConfig::Mode::blacklist)
        config.blacklist = identifiers;
    else
        config.whitelist = identifiers;
    config.isPaused = paused;
    config.activeInterval = 0.2;
    config.idleInterval = 1.0;
    config.idleAfter = 20.0;
    config.retentionPolicy = retentionPolicy();
    return config;
}

DoubleTapModifier AppSettings::effectiveDoubleTapModifier() const {
    return BuildTarget::current().channel == BuildChannel::appStore ? DoubleTapModifier::off
                                                                    : doubleTapModifier;
}

DoubleTapModifier AppSettings::effectivePinFirstItemDoubleTapModifier() const {
    return BuildTarget::current().channel == BuildChannel::appStore ? DoubleTapModifier::off
                                                                    : pinFirstItemDoubleTapModifier;
}
