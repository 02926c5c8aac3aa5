#include "shared/settingsui/SettingsPageContext.h"

SettingsBinding::SettingsBinding(std::function<AppSettings()> value,
                                 std::function<void(const std::function<void(AppSettings&)>&)> edit,
                                 QObject* parent)
    : QObject(parent), value_(std::move(value)), edit_(std::move(edit)) {}
