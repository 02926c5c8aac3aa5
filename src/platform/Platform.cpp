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

// One process-wide backend per facility, made by `makeDefault` on first use.
template <typename T> class Slot {
public:
    template <typename MakeDefault> T& get(MakeDefault makeDefault) {
        QMutexLocker lock(&registryMutex);
        if (!instance_)
            instance_ = makeDefault();
        return *instance_;
    }
    void set(std::unique_ptr<T> instance) {
        QMutexLocker lock(&registryMutex);
        instance_ = std::move(instance);
    }

private:
    std::unique_ptr<T> instance_;
};

Slot<UserDefaults> defaultsSlot;
Slot<SystemLocale> localeSlot;
Slot<LanguageNames> namesSlot;
Slot<SystemLog> logSlot;

} // namespace

UserDefaults& Platform::standardUserDefaults() {
    return defaultsSlot.get([]() -> std::unique_ptr<UserDefaults> {
        const QString identifier = BuildInfo::bundleIdentifier().value_or("app.tovra");
        return std::make_unique<FileUserDefaults>(StandardFolders::configuration(identifier) + "/defaults.json");
    });
}
void Platform::setStandardUserDefaults(std::unique_ptr<UserDefaults> defaults) { defaultsSlot.set(std::move(defaults)); }

SystemLocale& Platform::systemLocale() {
    return localeSlot.get([]() -> std::unique_ptr<SystemLocale> { return std::make_unique<QtSystemLocale>(); });
}
void Platform::setSystemLocale(std::unique_ptr<SystemLocale> locale) { localeSlot.set(std::move(locale)); }

LanguageNames& Platform::languageNames() {
    return namesSlot.get([]() -> std::unique_ptr<LanguageNames> { return std::make_unique<IcuLanguageNames>(); });
}
void Platform::setLanguageNames(std::unique_ptr<LanguageNames> names) { namesSlot.set(std::move(names)); }

SystemLog& Platform::systemLog() {
    return logSlot.get([]() -> std::unique_ptr<SystemLog> { return std::make_unique<StderrSystemLog>(); });
}
void Platform::setSystemLog(std::unique_ptr<SystemLog> log) { logSlot.set(std::move(log)); }

void consoleLine(const QString& text) { Platform::systemLog().write(QStringLiteral("[Tovra] ") + text); }
