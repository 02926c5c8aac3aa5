#include "app/settingspages/PresentationSettingsSearchEntries.h"

#include "shared/build/BuildTarget.h"
#include "shared/presentation/PresentationEffect.h"

QList<SettingsSearchKeys> PresentationSettingsSearchEntries::rows() {
    const auto at = [](SettingsAnchor anchor) {
        return SettingsTarget{SettingsSection::presentation, {}, {}, anchor, {}};
    };
    QList<SettingsSearchKeys> list;
    const auto add = [&list](const char* titleKey, QStringList extraKeys, const char* keywords,
                             const SettingsTarget& target) {
        list.append({QString::fromUtf8(titleKey), extraKeys, QString::fromUtf8(keywords), target});
    };
    // The shortcut rows lead to this page's own group, not to the shortcuts page.
    const SettingsTarget shortcuts = at(SettingsAnchor::presentationShortcuts);
    add("shortcuts.presentation.title", {QStringLiteral("shortcuts.presentation.desc")},
        "present presentation annotate 演示 屏幕演示 讲解 白板 标注 draw on screen", shortcuts);
    add("shortcuts.presentationAnnotate.title", {QStringLiteral("shortcuts.presentationAnnotate.desc")},
        "annotate passthrough click-through 穿透 点击穿透 标注 切换 演示", shortcuts);
    const SettingsTarget general = at(SettingsAnchor::presentationGeneral);
    add("present.settings.startAnnotating", {QStringLiteral("present.settings.startAnnotating.desc")},
        "start annotate 默认 进入 标注 穿透 演示", general);
    add("present.settings.scope",
        {QStringLiteral("present.settings.scope.desc"), QStringLiteral("present.scope.current"),
         QStringLiteral("present.scope.all")},
        "screen display monitor current all 屏幕 显示器 当前 所有 多屏 范围 演示", general);
    const SettingsTarget ink = at(SettingsAnchor::presentationInk);
    add("present.settings.lifetime", {QStringLiteral("present.settings.lifetime.desc")},
        "fade auto erase 自动消失 淡出 墨迹 演示 timer", ink);
    add("present.settings.backdrop", {QStringLiteral("present.settings.backdrop.desc")},
        "whiteboard blackboard dim 白板 黑板 背景 变暗 演示", ink);
    add("present.settings.zoom", {QStringLiteral("present.settings.zoom.desc")},
        "magnifier zoom loupe 放大镜 放大 倍数 演示", ink);
    const SettingsTarget effects = at(SettingsAnchor::presentationEffects);
    QStringList effectKeys;
    for (PresentationEffect effect : PresentationEffects::offered())
        effectKeys.append(PresentationEffects::titleKey(effect));
    add("present.settings.effects", effectKeys, "spotlight cursor ripple 聚光灯 光标 高亮 涟漪 特效 演示",
        effects);
    add("present.settings.spotlightRadius", {QStringLiteral("present.settings.spotlightRadius.desc")},
        "spotlight radius size 聚光灯 半径 大小 演示", effects);
    if (BuildTarget::current().channel == BuildChannel::direct)
        add("present.settings.holdModifier", {QStringLiteral("present.settings.holdModifier.desc")},
            "hold modifier control 按住 修饰键 临时 标注 演示", general);
    return list;
}

QList<SettingsSearchEntry> PresentationSettingsSearchEntries::entries() {
    QList<SettingsSearchEntry> list;
    for (const SettingsSearchKeys& keys : rows())
        list.append(keys.entry());
    return list;
}
