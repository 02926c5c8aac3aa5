#pragma once
#include "platform/RawEnum.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>
#include <array>
#include <optional>

enum class BuildProduct { tovra, brenza, yurla };
constexpr std::array<std::pair<BuildProduct, const char*>, 3> rawValueTable(BuildProduct) {
    return {
        {{BuildProduct::tovra, "tovra"}, {BuildProduct::brenza, "brenza"}, {BuildProduct::yurla, "yurla"}}};
}

enum class BuildChannel { direct, appStore };
constexpr std::array<std::pair<BuildChannel, const char*>, 2> rawValueTable(BuildChannel) {
    return {{{BuildChannel::direct, "direct"}, {BuildChannel::appStore, "appStore"}}};
}

// Which product of the family and which distribution channel the process is,
// and the features that pair turns on.
struct BuildTarget {
    BuildProduct product = BuildProduct::tovra;
    BuildChannel channel = BuildChannel::direct;

    bool operator==(const BuildTarget&) const = default;

    static const BuildTarget tovraDirect;
    static const BuildTarget tovraAppStore;
    static const BuildTarget brenzaDirect;
    static const BuildTarget brenzaAppStore;
    static const BuildTarget yurlaDirect;
    static const BuildTarget yurlaAppStore;
    static QList<BuildTarget> all();

    static constexpr BuildChannel compiledChannel = BuildChannel::BRENZA_COMPILED_CHANNEL;
    static inline const QString brenzaApplicationIDPrefix = QStringLiteral("app.tovra.brenza");
    static inline const QString yurlaApplicationIDPrefix = QStringLiteral("app.tovra.yurla");
    static QStringList nonTovraApplicationIDPrefixes();

    // The running process's target, decided once from the application id.
    static BuildTarget current();
    static BuildProduct productForApplicationID(const std::optional<QString>& applicationID);
    // Tests switch the current target; none returns to the decided one.
    static void overrideCurrentForTesting(std::optional<BuildTarget> target);

    QString displayName() const;
    QString applicationID() const;
    QString captureFolderName() const;
    QString name() const;
    QUrl websiteURL() const;
    QUrl privacyPolicyURL() const;

    bool recentCapturesShelfEnabled() const { return product == BuildProduct::brenza; }
    bool historySyncEnabled() const { return product == BuildProduct::tovra; }
    bool translationCloudProvidersEnabled() const { return product == BuildProduct::tovra; }
    bool clipboardHistoryEnabled() const { return product == BuildProduct::tovra; }
    bool accentColorSettingEnabled() const { return product == BuildProduct::tovra; }
    bool textExpansionEnabled() const { return product == BuildProduct::tovra && isDirect(); }
    bool postEventPasteEnabled() const { return product == BuildProduct::tovra && isDirect(); }
    bool stickerBoardRestoreEnabled() const { return product == BuildProduct::yurla; }
    bool systemPermissionsListed() const { return product != BuildProduct::yurla; }
    bool launchesAtLoginByDefault() const { return isDirect() && product != BuildProduct::yurla; }
    bool websiteLinkEnabled() const { return isDirect(); }
    bool autoScrollCaptureEnabled() const { return isDirect(); }
    bool globalKeyboardMonitoringEnabled() const { return isDirect(); }
    bool axElementDetectionEnabled() const { return isDirect(); }
    bool recordingKeyPillEnabled() const { return isDirect(); }
    bool fullDiskAccessRelevant() const { return isDirect(); }
    bool accessibilityPermissionOffered() const { return isDirect(); }
    bool softwareUpdatesEnabled() const { return isDirect(); }

private:
    bool isDirect() const { return channel == BuildChannel::direct; }
};

inline size_t qHash(const BuildTarget& target, size_t seed = 0) {
    return qHashMulti(seed, toRawValue(target.product), toRawValue(target.channel));
}
