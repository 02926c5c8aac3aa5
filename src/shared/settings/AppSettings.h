#pragma once
#include "core/cliphistory/FilterCategory.h"
#include "core/clips/CaptureConfig.h"
#include "core/clips/RetentionPolicy.h"
#include "shared/appearance/AppearanceChoices.h"
#include "shared/hotkeys/DoubleTapModifier.h"
#include "shared/hotkeys/GlobalHotkeyBinding.h"
#include "shared/localization/AppLanguage.h"
#include "shared/settings/BlockedAppEntry.h"
#include "shared/settings/FeatureChoices.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

// Every user setting of the product family, as one plain value.
struct AppSettings {
    bool launchAtLogin = true;
    bool showPanelAtStartup = true;
    bool playSoundOnCopy = false;
    PanelDisplayMode panelDisplayMode = PanelDisplayMode::window;
    double barHeight = 340;
    OpenWindowPosition openWindowPosition = OpenWindowPosition::activeScreenCenter;
    std::optional<double> windowOriginX;
    std::optional<double> windowOriginY;
    bool returnToTopAfterPaste = true;
    qint64 historyLimit = 0;
    qint64 retentionDays = 0;
    bool ocrEnabled = true;
    bool paused = false;
    std::optional<double> pausedUntil;
    AppearanceMode appearanceMode = AppearanceMode::system;
    AccentColor accentColor = AccentColor::graphite;
    AppLanguage appLanguage = AppLanguage::system;
    double windowWidth = 960;
    double windowHeight = 640;
    double listWidth = 340;
    std::optional<GlobalHotkeyBinding> openPanelHotkey = GlobalHotkeyBinding{9, 0x300};
    std::optional<GlobalHotkeyBinding> pinFirstItemHotkey = GlobalHotkeyBinding{35, 0x300};
    std::optional<GlobalHotkeyBinding> screenshotHotkey = GlobalHotkeyBinding{19, 0x300};
    std::optional<GlobalHotkeyBinding> captureTextHotkey;
    std::optional<GlobalHotkeyBinding> scrollCaptureHotkey;
    std::optional<GlobalHotkeyBinding> delayedScreenshotHotkey;
    qint64 screenshotDelaySeconds = 5;
    bool captureCardEnabled = true;
    CaptureCardCorner captureCardCorner = CaptureCardCorner::bottomRight;
    qint64 captureCardDismissSeconds = 10;
    qint64 captureLibraryLimit = 0;
    bool captureHandledBySiblingApp = false;
    bool screenshotElementSnap = true;
    bool scrollCaptureAutoScroll = false;
    std::optional<GlobalHotkeyBinding> recordingHotkey = GlobalHotkeyBinding{19, 0x1200};
    qint64 recordingFPS = 30;
    qint64 recordingGIFFPS = 10;
    qint64 recordingScale = 2;
    bool recordingShowsCursor = true;
    qint64 recordingCountdown = 3;
    bool recordingCaptureSystemAudio = false;
    bool recordingCaptureMic = false;
    bool recordingCameraEnabled = false;
    std::optional<QString> recordingCameraDeviceID;
    qint64 recordingCameraSize = 0;
    RecordingCameraShape recordingCameraShape = RecordingCameraShape::circle;
    bool recordingCameraMirrored = false;
    RecordingCameraBackground recordingCameraBackground = RecordingCameraBackground::none;
    RecordingCameraQuality recordingCameraQuality = RecordingCameraQuality::hd720;
    std::optional<GlobalHotkeyBinding> recordingPauseHotkey;
    std::optional<GlobalHotkeyBinding> audioRecordingHotkey;
    std::optional<GlobalHotkeyBinding> audioRecordingPauseHotkey;
    std::optional<QString> audioRecordingInputDeviceID;
    qint64 audioRecordingMaxMinutes = 0;
    AudioRecordingQuality audioRecordingQuality = AudioRecordingQuality::standard;
    bool audioRecordingCapturesSystemAudio = false;
    DoubleTapModifier annotationDrawModifier = DoubleTapModifier::control;
    std::optional<GlobalHotkeyBinding> presentationHotkey;
    std::optional<GlobalHotkeyBinding> presentationAnnotateHotkey;
    std::optional<GlobalHotkeyBinding> translateRegionHotkey = GlobalHotkeyBinding{19, 0xA00};
    bool autoTranslateClipboard = false;
    bool autoTranslateAllowsCloud = false;
    DoubleTapModifier presentationDrawModifier = DoubleTapModifier::control;
    DoubleTapModifier doubleTapModifier = DoubleTapModifier::off;
    DoubleTapModifier pinFirstItemDoubleTapModifier = DoubleTapModifier::off;
    bool textSnippetExpansionEnabled = true;
    QString textExpansionPrefix = QStringLiteral(";");
    bool textExpansionCaseSensitive = false;
    qint64 textExpansionDirectTextLimit = 512;
    QList<BlockedAppEntry> blockedApps;
    CaptureConfig::Mode captureMode = CaptureConfig::Mode::blacklist;
    QList<FilterCategory> categories;
    bool previewVisible = true;
    bool resetSearchOnPanelHide = true;
    bool syncEnabled = false;
    qint64 syncImageAssetLimitMB = 20;
    qint64 syncAssetPrefetchMB = 10;
    qint64 syncFileContentMB = 0;

    bool operator==(const AppSettings&) const = default;

    static constexpr double windowWidthMin = 200, windowWidthMax = 1280;
    static constexpr double windowHeightMin = 300, windowHeightMax = 900;
    static constexpr double barHeightMin = 240, barHeightMax = 560;

    // The default value: launch at login as the build decides, the built-in categories.
    static const AppSettings& defaultSettings();

    static double clampedBarHeight(double height);
    static std::pair<double, double> clampedWindowSize(double width, double height);
    // (hours, minutes) of a pause, rounded up to whole minutes and at least one minute.
    static std::pair<qint64, qint64> pauseRemainingComponents(double seconds);

    CaptureConfig captureConfig() const;
    RetentionPolicy retentionPolicy() const;
    DoubleTapModifier effectiveDoubleTapModifier() const;
    DoubleTapModifier effectivePinFirstItemDoubleTapModifier() const;
};
