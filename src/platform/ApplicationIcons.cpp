#include "platform/ApplicationIcons.h"

#include "platform/GlobalPreferences.h"
#include "platform/linux/DesktopGlobalPreferences.h"
#include "platform/linux/XdgApplicationIcons.h"

#include <QMutex>

namespace {
QMutex slotsMutex;
std::unique_ptr<ApplicationIcons>& iconsSlot() {
    static std::unique_ptr<ApplicationIcons> slot;
    return slot;
}
std::unique_ptr<GlobalPreferences>& preferencesSlot() {
    static std::unique_ptr<GlobalPreferences> slot;
    return slot;
}
} // namespace

ApplicationIcons& Platform::applicationIcons() {
    QMutexLocker lock(&slotsMutex);
    auto& slot = iconsSlot();
    if (!slot)
        slot = std::make_unique<XdgApplicationIcons>();
    return *slot;
}

void Platform::setApplicationIcons(std::unique_ptr<ApplicationIcons> icons) {
    QMutexLocker lock(&slotsMutex);
    iconsSlot() = std::move(icons);
}

GlobalPreferences& Platform::globalPreferences() {
    QMutexLocker lock(&slotsMutex);
    auto& slot = preferencesSlot();
    if (!slot)
        slot = std::make_unique<DesktopGlobalPreferences>();
    return *slot;
}

void Platform::setGlobalPreferences(std::unique_ptr<GlobalPreferences> preferences) {
    QMutexLocker lock(&slotsMutex);
    preferencesSlot() = std::move(preferences);
}
