#include "shared/settingsui/SettingsValueAccess.h"

#include "shared/settingsui/SettingsPageContext.h"

SettingsValueAccess SettingsValueAccess::field(SettingsBinding* binding,
                                               std::function<QVariant(const AppSettings&)> read,
                                               std::function<void(AppSettings&, const QVariant&)> write) {
    SettingsValueAccess access;
    access.get = [binding, read] { return read(binding->value()); };
    access.set = [binding, write](const QVariant& value) {
        binding->edit([&](AppSettings& settings) { write(settings, value); });
    };
    access.changes = binding;
    return access;
}
