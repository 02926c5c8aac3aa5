#include "shared/ui/ScrollbarStyle.h"

#include "core/clips/ScrollbarStylePolicy.h"
#include "platform/GlobalPreferences.h"
#include "platform/Platform.h"
#include "platform/PreferencesStore.h"

std::optional<QString> ScrollbarStyle::applyOverride(PreferencesStore& defaults,
                                                     const GlobalPreferences& global) {
    const QString& key = ScrollbarStylePolicy::defaultsKey;
    // Only text counts; a number or any other kind is as if nothing were set.
    const auto text = [](const std::optional<QVariant>& value) -> std::optional<QString> {
        if (value && value->typeId() == QMetaType::QString)
            return value->toString();
        return std::nullopt;
    };
    const auto decision = ScrollbarStylePolicy::decide(text(global.globalValue(key)));
    if (decision.kind == ScrollbarStylePolicy::Decision::Kind::set)
        defaults.registerDefaults({{key, decision.value}});
    if (const auto stored = text(defaults.storedObjectForKey(key)))
        return stored;
    if (decision.kind == ScrollbarStylePolicy::Decision::Kind::set)
        return decision.value;
    return std::nullopt;
}

std::optional<QString> ScrollbarStyle::applyOverride() {
    return applyOverride(Platform::preferencesStore(), Platform::globalPreferences());
}
