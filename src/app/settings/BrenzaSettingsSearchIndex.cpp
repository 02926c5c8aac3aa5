#include "app/settings/BrenzaSettingsSearchIndex.h"

#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"

namespace {
SettingsTarget at(SettingsSection section, SettingsAnchor anchor, std::optional<QString> shortcut = {}) {
    return {section, {}, {}, anchor, std::move(shortcut)};
}
} // namespace

QList<SettingsSearchEntry>
BrenzaSettingsSearchIndex::entries(const QList<SettingsSearchEntry>& featureEntries,
                                   const QSet<HotkeyAction>& conflicts, bool siblingIsRunning,
                                   const QString& siblingDisplayName) {
    const bool direct = BuildTarget::current().channel == BuildChannel::direct;
    QList<SettingsSearchEntry> list = featureEntries;
    const auto add = [&list](const char* key, QStringList extras, const SettingsTarget& target) {
        list.append(SettingsSearchEntry::fromKeys(QString::fromUtf8(key), extras, QString(), target));
    };
    add("general.launchAtLogin", {QStringLiteral("general.launchAtLogin.desc")},
        at(SettingsSection::general, SettingsAnchor::generalBehavior));
    add("general.theme", {QStringLiteral("general.appearance.desc")},
        at(SettingsSection::general, SettingsAnchor::generalAppearance));
    add("general.language", {}, at(SettingsSection::general, SettingsAnchor::generalAppearance));
    if (direct)
        add("general.autoUpdate", {QStringLiteral("general.autoUpdate.desc")},
            at(SettingsSection::general, SettingsAnchor::generalBehavior));
    const std::pair<const char*, HotkeyAction> shortcuts[] = {
        {"menu.screenshot", HotkeyAction::screenshot},
        {"menu.scrollCapture", HotkeyAction::scrollCapture},
        {"menu.screenshotDelayed.plain", HotkeyAction::delayedScreenshot},
        {"menu.captureText", HotkeyAction::captureText},
        {"menu.translateRegion", HotkeyAction::translateRegion},
        {"menu.record", HotkeyAction::recording},
        {"shortcut.recordingPause", HotkeyAction::recordingPause},
        {"menu.recordAudio", HotkeyAction::audioRecording},
        {"shortcut.audioRecordingPause", HotkeyAction::audioRecordingPause},
        {"shortcuts.presentation.title", HotkeyAction::presentation},
        {"shortcuts.presentationAnnotate.title", HotkeyAction::presentationAnnotate},
    };
    for (const auto& [key, action] : shortcuts)
        add(key, {}, at(SettingsSection::shortcuts, SettingsAnchor::shortcutsGlobal, toRawValue(action)));
    if (!conflicts.isEmpty())
        add("brenza.shortcuts.conflict.title", {QStringLiteral("brenza.shortcuts.conflict.body")},
            at(SettingsSection::shortcuts, SettingsAnchor::shortcutsGlobal));
    if (siblingIsRunning)
        list.append(
            SettingsSearchEntry::fromTitle(L("brenza.shortcuts.sibling.title", siblingDisplayName), QString(),
                                           at(SettingsSection::shortcuts, SettingsAnchor::shortcutsGlobal)));
    add("about.permissions", {}, at(SettingsSection::about, SettingsAnchor::aboutPermissions));
    add("about.privacy", {}, at(SettingsSection::about, SettingsAnchor::aboutLinks));
    if (direct) {
        add("about.website", {}, at(SettingsSection::about, SettingsAnchor::aboutLinks));
        add("update.autoCheck", {}, at(SettingsSection::about, SettingsAnchor::aboutUpdates));
        add("update.checkNow", {}, at(SettingsSection::about, SettingsAnchor::aboutUpdates));
    }
    return list;
}
