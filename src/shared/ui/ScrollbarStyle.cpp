#include "shared/ui/ScrollbarStyle.h"

#include "platform/GlobalPreferences.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "shared/ui/ScrollbarStylePolicy.h"

void ScrollbarStyle::applyOverride(UserDefaults& defaults, const GlobalPreferences& global) {
    const QString& key = ScrollbarStylePolicy::defaultsKey;
    std::optional<QString> globalSetting;
    // Only text counts; a number or any other kind is as if nothing were set.
    if (auto value = global.globalValue(key); value && value->typeId() == QMetaType::QString)
        globalSetting = value->toString();
    const auto decision = ScrollbarStylePolicy::decide(globalSetting);
    if (decision.kind == ScrollbarStylePolicy::Decision::Kind::set) {
        const auto current = defaults.objectForKey(key);
        if (current && current->typeId() == QMetaType::QString && current->toString() == decision.value)
            return;
        defaults.setString(key, decision.value);
    } else if (defaults.objectForKey(key)) {
        defaults.removeObject(key);
    }
}

void ScrollbarStyle::applyOverride() {
    applyOverride(Platform::standardUserDefaults(), Platform::globalPreferences());
}
