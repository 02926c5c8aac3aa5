#pragma once
// The places of the settings window: sections, sub-tabs, in-page anchors and the
// deep-link target that names one of them.
#include "platform/RawEnum.h"

#include <QMetaType>
#include <QString>
#include <array>
#include <optional>

enum class SettingsSection {
    general,
    clipboard,
    screenshot,
    recording,
    audio,
    presentation,
    pin,
    translation,
    shortcuts,
    about,
    privacy,
};
constexpr std::array<std::pair<SettingsSection, const char*>, 11> rawValueTable(SettingsSection) {
    return {{{SettingsSection::general, "general"},
             {SettingsSection::clipboard, "clipboard"},
             {SettingsSection::screenshot, "screenshot"},
             {SettingsSection::recording, "recording"},
             {SettingsSection::audio, "audio"},
             {SettingsSection::presentation, "presentation"},
             {SettingsSection::pin, "pin"},
             {SettingsSection::translation, "translation"},
             {SettingsSection::shortcuts, "shortcuts"},
             {SettingsSection::about, "about"},
             {SettingsSection::privacy, "privacy"}}};
}

namespace SettingsSections {
// Every section but privacy, in order.
QList<SettingsSection> mainCases();
// "tab." and the raw value.
QString titleKey(SettingsSection section);
// The symbol that stands for the section in the sidebar and the search results.
QString symbol(SettingsSection section);
// Degrees by which that symbol is turned where it is drawn.
double symbolRotation(SettingsSection section);
} // namespace SettingsSections

enum class ClipboardSubTab { panel, history, categories, favorites, sync };
constexpr std::array<std::pair<ClipboardSubTab, const char*>, 5> rawValueTable(ClipboardSubTab) {
    return {{{ClipboardSubTab::panel, "panel"},
             {ClipboardSubTab::history, "history"},
             {ClipboardSubTab::categories, "categories"},
             {ClipboardSubTab::favorites, "favorites"},
             {ClipboardSubTab::sync, "sync"}}};
}
QString titleKey(ClipboardSubTab tab);

enum class TranslationSubTab { settings, history };
constexpr std::array<std::pair<TranslationSubTab, const char*>, 2> rawValueTable(TranslationSubTab) {
    return {{{TranslationSubTab::settings, "settings"}, {TranslationSubTab::history, "history"}}};
}
QString titleKey(TranslationSubTab tab);

enum class SettingsAnchor {
    generalBehavior,
    generalAppearance,
    panelWindow,
    panelBehavior,
    historyRetention,
    historySync,
    historySyncAssets,
    historyBackup,
    historyExcluded,
    historyCleanup,
    captureScreenshot,
    capturePin,
    captureRecording,
    captureCamera,
    captureAudio,
    captureOCR,
    translationShortcuts,
    translationEngines,
    translationLanguages,
    translationBehavior,
    translationHistory,
    presentationShortcuts,
    presentationGeneral,
    presentationEffects,
    presentationInk,
    captureDelay,
    captureSaveFolder,
    captureCard,
    shortcutsGlobal,
    shortcutsInPanel,
    aboutUpdates,
    aboutPermissions,
    aboutLinks,
};
constexpr std::array<std::pair<SettingsAnchor, const char*>, 33> rawValueTable(SettingsAnchor) {
    return {{{SettingsAnchor::generalBehavior, "generalBehavior"},
             {SettingsAnchor::generalAppearance, "generalAppearance"},
             {SettingsAnchor::panelWindow, "panelWindow"},
             {SettingsAnchor::panelBehavior, "panelBehavior"},
             {SettingsAnchor::historyRetention, "historyRetention"},
             {SettingsAnchor::historySync, "historySync"},
             {SettingsAnchor::historySyncAssets, "historySyncAssets"},
             {SettingsAnchor::historyBackup, "historyBackup"},
             {SettingsAnchor::historyExcluded, "historyExcluded"},
             {SettingsAnchor::historyCleanup, "historyCleanup"},
             {SettingsAnchor::captureScreenshot, "captureScreenshot"},
             {SettingsAnchor::capturePin, "capturePin"},
             {SettingsAnchor::captureRecording, "captureRecording"},
             {SettingsAnchor::captureCamera, "captureCamera"},
             {SettingsAnchor::captureAudio, "captureAudio"},
             {SettingsAnchor::captureOCR, "captureOCR"},
             {SettingsAnchor::translationShortcuts, "translationShortcuts"},
             {SettingsAnchor::translationEngines, "translationEngines"},
             {SettingsAnchor::translationLanguages, "translationLanguages"},
             {SettingsAnchor::translationBehavior, "translationBehavior"},
             {SettingsAnchor::translationHistory, "translationHistory"},
             {SettingsAnchor::presentationShortcuts, "presentationShortcuts"},
             {SettingsAnchor::presentationGeneral, "presentationGeneral"},
             {SettingsAnchor::presentationEffects, "presentationEffects"},
             {SettingsAnchor::presentationInk, "presentationInk"},
             {SettingsAnchor::captureDelay, "captureDelay"},
             {SettingsAnchor::captureSaveFolder, "captureSaveFolder"},
             {SettingsAnchor::captureCard, "captureCard"},
             {SettingsAnchor::shortcutsGlobal, "shortcutsGlobal"},
             {SettingsAnchor::shortcutsInPanel, "shortcutsInPanel"},
             {SettingsAnchor::aboutUpdates, "aboutUpdates"},
             {SettingsAnchor::aboutPermissions, "aboutPermissions"},
             {SettingsAnchor::aboutLinks, "aboutLinks"}}};
}

// One deep-link destination.
struct SettingsTarget {
    SettingsSection section = SettingsSection::general;
    std::optional<ClipboardSubTab> clipboardSubTab;
    std::optional<TranslationSubTab> translationSubTab;
    std::optional<SettingsAnchor> anchor;
    std::optional<QString> shortcutID;

    bool operator==(const SettingsTarget&) const = default;
};
size_t qHash(const SettingsTarget& target, size_t seed = 0);
Q_DECLARE_METATYPE(SettingsTarget)

// One entry of the navigation history.
struct NavLocation {
    SettingsSection section = SettingsSection::general;
    ClipboardSubTab clipboard = ClipboardSubTab::panel;
    TranslationSubTab translation = TranslationSubTab::settings;

    bool operator==(const NavLocation&) const = default;
};
