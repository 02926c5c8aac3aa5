#include "platform/Platform.h"

#include "platform/BuildInfo.h"
#include "platform/StandardFolders.h"
#include "platform/linux/FileUserDefaults.h"
#include "platform/linux/IcuLanguageNames.h"
#include "platform/linux/QtSystemLocale.h"
#include "platform/linux/StderrSystemLog.h"

#include <QMutex>

namespace {

QMutex registryMutex;

template <typename T> struct Slot {
    std::unique_ptr<T> instance;
};

Slot<UserDefaults>& defaultsSlot() {
    static Slot<UserDefaults> slot;
    return slot;
}
Slot<SystemLocale>& localeSlot() {
    static Slot<SystemLocale> slot;
    return slot;
}
Slot<LanguageNames>& namesSlot() {
    static Slot<LanguageNames> slot;
    return slot;
}
Slot<SystemLog>& logSlot() {
    static Slot<SystemLog> slot;
    return slot;
}

} // namespace

UserDefaults& Platform::standardUserDefaults() {
    QMutexLocker lock(&registryMutex);
    auto& slot = defaultsSlot();
    if (!slot.instance) {
        const QString identifier = BuildInfo::bundleIdentifier().value_or("app.tovra");
        slot.instance = std::make_unique<FileUserDefaults>(StandardFolders::configuration(identifier) +
                                                           "/defaults.json");
    }
    return *slot.instance;
}

void Platform::setStandardUserDefaults(std::unique_ptr<UserDefaults> defaults) {
    QMutexLocker lock(&registryMutex);
    defaultsSlot().instance = std::move(defaults);
}

SystemLocale& Platform::systemLocale() {
    QMutexLocker lock(&registryMutex);
    auto& slot = localeSlot();
    if (!slot.instance)
        slot.instance = std::make_unique<QtSystemLocale>();
    return *slot.instance;
}

void Platform::setSystemLocale(std::unique_ptr<SystemLocale> locale) {
    QMutexLocker lock(&registryMutex);
    localeSlot().instance = std::move(locale);
}

LanguageNames& Platform::languageNames() {
    QMutexLocker lock(&registryMutex);
    auto& slot = namesSlot();
    if (!slot.instance)
        slot.instance = std::make_unique<IcuLanguageNames>();
    return *slot.instance;
}

void Platform::setLanguageNames(std::unique_ptr<LanguageNames> names) {
    QMutexLocker lock(&registryMutex);
    namesSlot().instance = std::move(names);
}

SystemLog& Platform::systemLog() {
    QMutexLocker lock(&registryMutex);
    auto& slot = logSlot();
    if (!slot.instance)
        slot.instance = std::make_unique<StderrSystemLog>();
    return *slot.instance;
}

void Platform::setSystemLog(std::unique_ptr<SystemLog> log) {
    QMutexLocker lock(&registryMutex);
    logSlot().instance = std::move(log);
}

void consoleLine(const QString& text) { Platform::systemLog().write(QStringLiteral("[Tovra] ") + text); }
