#include "shared/settingsui/SettingsNavigation.h"

#include <QHash>

QList<SettingsSection> SettingsSections::mainCases() {
    auto cases = allCases<SettingsSection>();
    cases.removeAll(SettingsSection::privacy);
    return cases;
}

QString SettingsSections::titleKey(SettingsSection section) {
    return QStringLiteral("tab.") + toRawValue(section);
}

QString SettingsSections::symbol(SettingsSection section) {
    switch (section) {
    case SettingsSection::general:
        return QStringLiteral("slider.horizontal.3");
    case SettingsSection::clipboard:
        return QStringLiteral("doc.on.clipboard");
    case SettingsSection::screenshot:
        return QStringLiteral("camera.viewfinder");
    case SettingsSection::recording:
        return QStringLiteral("record.circle");
    case SettingsSection::audio:
        return QStringLiteral("mic");
    case SettingsSection::presentation:
        return QStringLiteral("person.and.background.dotted");
    case SettingsSection::pin:
        return QStringLiteral("pin");
    case SettingsSection::translation:
        return QStringLiteral("translate");
    case SettingsSection::shortcuts:
        return QStringLiteral("keyboard");
    case SettingsSection::about:
        return QStringLiteral("info.circle");
    case SettingsSection::privacy:
        return QStringLiteral("shield");
    }
    return {};
}

double SettingsSections::symbolRotation(SettingsSection section) {
    return section == SettingsSection::pin ? 45.0 : 0.0;
}

QString titleKey(ClipboardSubTab tab) {
    return QStringLiteral("clipboard.sub.") + toRawValue(tab);
}

// The translation sub-tabs keep the shorter "translate." prefix of their keys.
QString titleKey(TranslationSubTab tab) {
    return QStringLiteral("translate.sub.") + toRawValue(tab);
}

size_t qHash(const SettingsTarget& target, size_t seed) {
    return qHashMulti(seed, static_cast<int>(target.section),
                      target.clipboardSubTab ? int(*target.clipboardSubTab) : -1,
                      target.translationSubTab ? int(*target.translationSubTab) : -1,
                      target.anchor ? int(*target.anchor) : -1, target.shortcutID.value_or(QString()),
                      target.shortcutID.has_value());
}
