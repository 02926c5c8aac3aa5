#include "shared/settings/SettingsStore.h"

#include "core/cliphistory/CategorySeeding.h"
#include "platform/PreferencesStore.h"
#include "shared/build/BuildTarget.h"

#include <cmath>

namespace {

struct BoolField {
    const char* key;
    bool AppSettings::*member;
};
struct IntField {
    const char* key;
    qint64 AppSettings::*member;
};
struct DoubleField {
    const char* key;
    double AppSettings::*member;
};

// Fields read and written as they are.
constexpr BoolField plainBools[] = {
    {"launchAtLogin", &AppSettings::launchAtLogin},
    {"showPanelAtStartup", &AppSettings::showPanelAtStartup},
    {"playSoundOnCopy", &AppSettings::playSoundOnCopy},
    {"returnToTopAfterPaste", &AppSettings::returnToTopAfterPaste},
    {"paused", &AppSettings::paused},
    {"captureHandledBySiblingApp", &AppSettings::captureHandledBySiblingApp},
    {"screenshotElementSnap", &AppSettings::screenshotElementSnap},
    {"scrollCaptureAutoScroll", &AppSettings::scrollCaptureAutoScroll},
    {"recordingShowsCursor", &AppSettings::recordingShowsCursor},
    {"recordingCaptureSystemAudio", &AppSettings::recordingCaptureSystemAudio},
    {"recordingCaptureMic", &AppSettings::recordingCaptureMic},
    {"recordingCameraEnabled", &AppSettings::recordingCameraEnabled},
    {"recordingCameraMirrored", &AppSettings::recordingCameraMirrored},
    {"audioRecordingCapturesSystemAudio", &AppSettings::audioRecordingCapturesSystemAudio},
    {"autoTranslateClipboard", &AppSettings::autoTranslateClipboard},
    {"autoTranslateAllowsCloud", &AppSettings::autoTranslateAllowsCloud},
    {"textSnippetExpansionEnabled", &AppSettings::textSnippetExpansionEnabled},
    {"textExpansionCaseSensitive", &AppSettings::textExpansionCaseSensitive},
    {"previewVisible", &AppSettings::previewVisible},
    {"resetSearchOnPanelHide", &AppSettings::resetSearchOnPanelHide},
    {"syncEnabled", &AppSettings::syncEnabled},
};

constexpr IntField plainInts[] = {
    {"historyLimit", &AppSettings::historyLimit},
    {"retentionDays", &AppSettings::retentionDays},
    {"recordingFPS", &AppSettings::recordingFPS},
    {"recordingGIFFPS", &AppSettings::recordingGIFFPS},
    {"recordingScale", &AppSettings::recordingScale},
    {"recordingCountdown", &AppSettings::recordingCountdown},
    {"audioRecordingMaxMinutes", &AppSettings::audioRecordingMaxMinutes},
    {"syncImageAssetLimitMB", &AppSettings::syncImageAssetLimitMB},
    {"syncAssetPrefetchMB", &AppSettings::syncAssetPrefetchMB},
    {"syncFileContentMB", &AppSettings::syncFileContentMB},
};

constexpr DoubleField plainDoubles[] = {
    {"windowWidth", &AppSettings::windowWidth},
    {"windowHeight", &AppSettings::windowHeight},
    {"listWidth", &AppSettings::listWidth},
};

// Integer fields that only take a stored integer, with their fallbacks.
struct StrictIntField {
    const char* key;
    qint64 AppSettings::*member;
    qint64 fallback;
};
constexpr StrictIntField strictInts[] = {
    {"screenshotDelaySeconds", &AppSettings::screenshotDelaySeconds, 5},
    {"captureCardDismissSeconds", &AppSettings::captureCardDismissSeconds, 6},
    {"captureLibraryLimit", &AppSettings::captureLibraryLimit, 0},
};

struct HotkeyField {
    const char* enabledKey;
    const char* keyCodeKey;
    const char* modifiersKey;
    std::optional<GlobalHotkeyBinding> AppSettings::*member;
    bool registered;
    std::optional<GlobalHotkeyBinding> fallback;
};

const HotkeyField hotkeys[] = {
    {"openPanelHotkeyEnabled", "globalHotkeyKeyCode", "globalHotkeyModifiers", &AppSettings::openPanelHotkey,
     true, GlobalHotkeyBinding{9, 0x300}},
    {"pinFirstItemHotkeyEnabled", "pinFirstItemHotkeyKeyCode", "pinFirstItemHotkeyModifiers",
     &AppSettings::pinFirstItemHotkey, true, GlobalHotkeyBinding{35, 0x300}},
    {"screenshotHotkeyEnabled", "screenshotHotkeyKeyCode", "screenshotHotkeyModifiers",
     &AppSettings::screenshotHotkey, true, GlobalHotkeyBinding{19, 0x300}},
    {"captureTextHotkeyEnabled", "captureTextHotkeyKeyCode", "captureTextHotkeyModifiers",
     &AppSettings::captureTextHotkey, false, std::nullopt},
    {"scrollCaptureHotkeyEnabled", "scrollCaptureHotkeyKeyCode", "scrollCaptureHotkeyModifiers",
     &AppSettings::scrollCaptureHotkey, false, std::nullopt},
    {"delayedScreenshotHotkeyEnabled", "delayedScreenshotHotkeyKeyCode", "delayedScreenshotHotkeyModifiers",
     &AppSettings::delayedScreenshotHotkey, false, std::nullopt},
    {"recordingHotkeyEnabled", "recordingHotkeyKeyCode", "recordingHotkeyModifiers",
     &AppSettings::recordingHotkey, true, GlobalHotkeyBinding{19, 0x1200}},
    {"recordingPauseHotkeyEnabled", "recordingPauseHotkeyKeyCode", "recordingPauseHotkeyModifiers",
     &AppSettings::recordingPauseHotkey, false, std::nullopt},
    {"audioRecordingHotkeyEnabled", "audioRecordingHotkeyKeyCode", "audioRecordingHotkeyModifiers",
     &AppSettings::audioRecordingHotkey, false, std::nullopt},
    {"audioRecordingPauseHotkeyEnabled", "audioRecordingPauseHotkeyKeyCode",
     "audioRecordingPauseHotkeyModifiers", &AppSettings::audioRecordingPauseHotkey, false, std::nullopt},
    {"presentationHotkeyEnabled", "presentationHotkeyKeyCode", "presentationHotkeyModifiers",
     &AppSettings::presentationHotkey, false, std::nullopt},
    {"presentationAnnotateHotkeyEnabled", "presentationAnnotateHotkeyKeyCode",
     "presentationAnnotateHotkeyModifiers", &AppSettings::presentationAnnotateHotkey, false, std::nullopt},
    {"translateRegionHotkeyEnabled", "translateRegionHotkeyKeyCode", "translateRegionHotkeyModifiers",
     &AppSettings::translateRegionHotkey, false, GlobalHotkeyBinding{19, 0xA00}},
};

// A binding needs command, option or control; shift alone does not count.
constexpr quint32 requiredModifierMask = 0x1900;
constexpr qint64 maxUInt32 = 4294967295LL;

template <typename E> E loadChoice(const PreferencesStore& defaults, const QString& key, E fallback) {
    const auto raw = defaults.stringForKey(key);
    if (!raw)
        return fallback;
    return fromRawValue<E>(*raw).value_or(fallback);
}

QVariantMap registeredValues() {
    const AppSettings& d = AppSettings::defaultSettings();
    QVariantMap values{
        {"panelDisplayMode", toRawValue(d.panelDisplayMode)},
        {"barHeight", d.barHeight},
        {"openWindowPosition", toRawValue(d.openWindowPosition)},
        {"ocrEnabled", true},
        {"annotationDrawModifier", toRawValue(d.annotationDrawModifier)},
        {"presentationDrawModifier", toRawValue(d.presentationDrawModifier)},
        {"doubleTapModifier", toRawValue(d.doubleTapModifier)},
        {"pinFirstItemDoubleTapModifier", toRawValue(d.pinFirstItemDoubleTapModifier)},
        {"textExpansionPrefix", d.textExpansionPrefix},
        {"textExpansionDirectTextLimit", qlonglong(512)},
    };
    // Plain fields registered with their defaults; the others stay unregistered.
    const QStringList unregistered = {
        "captureHandledBySiblingApp", "recordingCaptureSystemAudio", "recordingCaptureMic",
        "recordingCameraEnabled",     "recordingCameraMirrored",     "audioRecordingCapturesSystemAudio",
        "autoTranslateClipboard",     "autoTranslateAllowsCloud",    "audioRecordingMaxMinutes"};
    for (const auto& field : plainBools)
        if (!unregistered.contains(field.key))
            values.insert(field.key, d.*(field.member));
    for (const auto& field : plainInts)
        if (!unregistered.contains(field.key))
            values.insert(field.key, qlonglong(d.*(field.member)));
    for (const auto& field : plainDoubles)
        values.insert(field.key, d.*(field.member));
    for (const auto& field : hotkeys) {
        if (!field.registered || !field.fallback)
            continue;
        values.insert(field.keyCodeKey, qlonglong(field.fallback->keyCode));
        values.insert(field.modifiersKey, qlonglong(field.fallback->modifierMask));
    }
    return values;
}

} // namespace

SettingsStore::SettingsStore(PreferencesStore& defaults) : defaults_(defaults) {
    defaults_.registerDefaults(registeredValues());
}

std::optional<qint64> SettingsStore::storedInteger(const QString& key) const {
    const auto value = defaults_.objectForKey(key);
    if (!value || PreferencesStore::kindOf(*value) != PreferencesStore::Kind::Integer)
        return std::nullopt;
    return value->toLongLong();
}

std::optional<double> SettingsStore::loadOptionalDouble(const QString& key) const {
    const auto value = defaults_.objectForKey(key);
    if (!value || !PreferencesStore::isNumber(*value))
        return std::nullopt;
    return defaults_.doubleForKey(key);
}

std::optional<GlobalHotkeyBinding>
SettingsStore::loadHotkey(const QString& enabledKey, const QString& keyCodeKey, const QString& modifiersKey,
                          std::optional<GlobalHotkeyBinding> fallback) const {
    if (defaults_.objectForKey(enabledKey) && !defaults_.boolForKey(enabledKey))
        return std::nullopt;
    if (!defaults_.objectForKey(keyCodeKey))
        return fallback;
    const qint64 keyCode = defaults_.integerForKey(keyCodeKey);
    const qint64 modifiers = defaults_.integerForKey(modifiersKey);
    // Values outside an unsigned 32-bit number cannot be a binding.
    if (keyCode < 0 || keyCode > maxUInt32 || modifiers < 0 || modifiers > maxUInt32)
        return fallback;
    if ((static_cast<quint32>(modifiers) & requiredModifierMask) == 0)
        return fallback;
    return GlobalHotkeyBinding{static_cast<quint32>(keyCode), static_cast<quint32>(modifiers)};
}

qint64 SettingsStore::loadRecordingCameraSize() const {
    const auto size = storedInteger("recordingCameraSize");
    if (!size || *size <= 0)
        return 0;
    return std::max<qint64>(72, *size);
}

QString SettingsStore::loadTextExpansionPrefix() const {
    const auto prefix = defaults_.stringForKey("textExpansionPrefix");
    if (!prefix || prefix->isEmpty())
        return QStringLiteral(";");
    return *prefix;
}

QList<BlockedAppEntry> SettingsStore::loadBlockedApps() const {
    const auto data = defaults_.dataForKey("blockedApps");
    if (!data)
        return DefaultAppExclusions::entries();
    return BlockedAppEntry::decodeList(*data).value_or(QList<BlockedAppEntry>());
}

QList<FilterCategory> SettingsStore::loadCategories() const {
    std::optional<QList<FilterCategory>> stored;
    if (const auto data = defaults_.dataForKey("filterCategories"))
        stored = FilterCategoryCoding::decodeList(*data);
    const QList<FilterCategory> resolved = CategorySeeding::resolve(stored);
    if (defaults_.boolForKey("categoriesSeededLinkColor"))
        return resolved;
    const QList<FilterCategory> injected = CategorySeeding::injectingNewBuiltins(resolved);
    if (const auto encoded = FilterCategoryCoding::encodeList(injected))
        defaults_.setData("filterCategories", *encoded);
    defaults_.setBool("categoriesSeededLinkColor", true);
    return injected;
}

AppSettings SettingsStore::load() const {
    AppSettings s = AppSettings::defaultSettings();
    for (const auto& field : plainBools)
        s.*(field.member) = defaults_.boolForKey(field.key);
    for (const auto& field : plainInts)
        s.*(field.member) = defaults_.integerForKey(field.key);
    for (const auto& field : plainDoubles)
        s.*(field.member) = defaults_.doubleForKey(field.key);
    for (const auto& field : strictInts)
        s.*(field.member) = storedInteger(field.key).value_or(field.fallback);
    for (const auto& field : hotkeys)
        s.*(field.member) =
            loadHotkey(field.enabledKey, field.keyCodeKey, field.modifiersKey, field.fallback);

    s.panelDisplayMode = loadChoice(defaults_, "panelDisplayMode", PanelDisplayMode::window);
    const double barHeight = defaults_.doubleForKey("barHeight");
    s.barHeight = (std::isnan(barHeight) || barHeight <= 0) ? 340 : AppSettings::clampedBarHeight(barHeight);
    s.openWindowPosition =
        loadChoice(defaults_, "openWindowPosition", OpenWindowPosition::activeScreenCenter);
    s.windowOriginX = loadOptionalDouble("windowOriginX");
    s.windowOriginY = loadOptionalDouble("windowOriginY");
    s.ocrEnabled = true;
    s.pausedUntil = loadOptionalDouble("pausedUntil");
    s.appearanceMode = loadChoice(defaults_, "appearanceMode", AppearanceMode::system);
    s.accentColor = loadChoice(defaults_, "accentColor", AccentColor::graphite);
    s.appLanguage = loadChoice(defaults_, "appLanguage", AppLanguage::system);
    const auto cardEnabled = defaults_.objectForKey("captureCardEnabled");
    s.captureCardEnabled =
        (cardEnabled && PreferencesStore::kindOf(*cardEnabled) == PreferencesStore::Kind::Bool)
            ? cardEnabled->toBool()
            : true;
    s.captureCardCorner = loadChoice(defaults_, "captureCardCorner", CaptureCardCorner::bottomRight);
    s.recordingCameraDeviceID = defaults_.stringForKey("recordingCameraDeviceID");
    s.recordingCameraSize = loadRecordingCameraSize();
    s.recordingCameraShape = loadChoice(defaults_, "recordingCameraShape", RecordingCameraShape::circle);
    s.recordingCameraBackground =
        loadChoice(defaults_, "recordingCameraBackground", RecordingCameraBackground::none);
    s.recordingCameraQuality = defaults_.stringForKey("recordingCameraQuality") == QStringLiteral("hd1080")
                                   ? RecordingCameraQuality::hd1080
                                   : RecordingCameraQuality::hd720;
    s.audioRecordingInputDeviceID = defaults_.stringForKey("audioRecordingInputDeviceID");
    s.audioRecordingQuality = loadChoice(defaults_, "audioRecordingQuality", AudioRecordingQuality::standard);
    s.annotationDrawModifier = loadChoice(defaults_, "annotationDrawModifier", DoubleTapModifier::control);
    s.presentationDrawModifier =
        loadChoice(defaults_, "presentationDrawModifier", DoubleTapModifier::control);
    s.doubleTapModifier = loadChoice(defaults_, "doubleTapModifier", DoubleTapModifier::off);
    s.pinFirstItemDoubleTapModifier =
        loadChoice(defaults_, "pinFirstItemDoubleTapModifier", DoubleTapModifier::off);
    s.textExpansionPrefix = loadTextExpansionPrefix();
    s.textExpansionDirectTextLimit = 512;
    s.blockedApps = loadBlockedApps();
    s.captureMode = defaults_.stringForKey("captureMode") == QStringLiteral("whitelist")
                        ? CaptureConfig::Mode::whitelist
                        : CaptureConfig::Mode::blacklist;
    s.categories = loadCategories();
    return s;
}

void SettingsStore::save(const AppSettings& s) const {
    for (const auto& field : plainBools)
        defaults_.setBool(field.key, s.*(field.member));
    for (const auto& field : plainInts)
        defaults_.setInteger(field.key, s.*(field.member));
    for (const auto& field : plainDoubles)
        defaults_.setDouble(field.key, s.*(field.member));
    for (const auto& field : strictInts)
        defaults_.setInteger(field.key, s.*(field.member));
    for (const auto& field : hotkeys) {
        const auto& binding = s.*(field.member);
        defaults_.setBool(field.enabledKey, binding.has_value());
        if (binding) {
            defaults_.setInteger(field.keyCodeKey, binding->keyCode);
            defaults_.setInteger(field.modifiersKey, binding->modifierMask);
        }
    }

    auto setOptionalString = [this](const QString& key, const std::optional<QString>& value) {
        if (value)
            defaults_.setString(key, *value);
        else
            defaults_.removeObject(key);
    };

    defaults_.setString("panelDisplayMode", toRawValue(s.panelDisplayMode));
    defaults_.setDouble("barHeight", AppSettings::clampedBarHeight(s.barHeight));
    defaults_.setString("openWindowPosition", toRawValue(s.openWindowPosition));
    if (s.windowOriginX && s.windowOriginY) {
        defaults_.setDouble("windowOriginX", *s.windowOriginX);
        defaults_.setDouble("windowOriginY", *s.windowOriginY);
    }
    defaults_.setBool("ocrEnabled", s.ocrEnabled);
    if (s.pausedUntil)
        defaults_.setDouble("pausedUntil", *s.pausedUntil);
    else
        defaults_.removeObject("pausedUntil");
    defaults_.setString("appearanceMode", toRawValue(s.appearanceMode));
    defaults_.setString("accentColor", toRawValue(s.accentColor));
    defaults_.setString("appLanguage", toRawValue(s.appLanguage));
    defaults_.setBool("captureCardEnabled", s.captureCardEnabled);
    defaults_.setString("captureCardCorner", toRawValue(s.captureCardCorner));
    setOptionalString("recordingCameraDeviceID", s.recordingCameraDeviceID);
    defaults_.setInteger("recordingCameraSize", s.recordingCameraSize);
    defaults_.setString("recordingCameraShape", toRawValue(s.recordingCameraShape));
    defaults_.setString("recordingCameraBackground", toRawValue(s.recordingCameraBackground));
    defaults_.setString("recordingCameraQuality", toRawValue(s.recordingCameraQuality));
    setOptionalString("audioRecordingInputDeviceID", s.audioRecordingInputDeviceID);
    defaults_.setString("audioRecordingQuality", toRawValue(s.audioRecordingQuality));
    defaults_.setString("annotationDrawModifier", toRawValue(s.annotationDrawModifier));
    defaults_.setString("presentationDrawModifier", toRawValue(s.presentationDrawModifier));
    defaults_.setString("doubleTapModifier", toRawValue(s.doubleTapModifier));
    defaults_.setString("pinFirstItemDoubleTapModifier", toRawValue(s.pinFirstItemDoubleTapModifier));
    defaults_.setString("textExpansionPrefix",
                        s.textExpansionPrefix.isEmpty() ? QStringLiteral(";") : s.textExpansionPrefix);
    defaults_.setInteger("textExpansionDirectTextLimit", 512);
    defaults_.setData("blockedApps", BlockedAppEntry::encodeList(s.blockedApps));
    defaults_.setString("captureMode", toRawValue(s.captureMode));
    if (const auto encoded = FilterCategoryCoding::encodeList(s.categories))
        defaults_.setData("filterCategories", *encoded);
    else
        defaults_.removeObject("filterCategories");
}
