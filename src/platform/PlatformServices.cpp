#include "platform/PlatformServices.h"

#include "platform/ActivationPolicy.h"
#include "platform/BuildInfo.h"
#include "platform/SoftwareUpdateFramework.h"
#include "platform/linux/LinuxPrivacyAccess.h"
#include "platform/linux/SessionBusRunningApplications.h"
#include "platform/linux/UnavailableFileBookmarks.h"
#include "platform/linux/X11ActivationPolicy.h"
#include "platform/linux/XdgAutostartLoginItem.h"

#include <QCoreApplication>
#include <QMutex>

namespace {

QMutex servicesMutex;

// Never destroyed at exit: the session-bus connection must not be torn down after
// the application object is gone.
template <typename T> struct Slot {
    T* instance = nullptr;
    void replace(std::unique_ptr<T> next) {
        delete instance;
        instance = next.release();
    }
};

template <typename T> Slot<T>& slot() {
    static Slot<T> s;
    return s;
}

template <typename T, typename Make> T& instanceOf(Make make) {
    QMutexLocker lock(&servicesMutex);
    Slot<T>& s = slot<T>();
    if (!s.instance)
        s.instance = make().release();
    return *s.instance;
}

template <typename T> void install(std::unique_ptr<T> next) {
    QMutexLocker lock(&servicesMutex);
    slot<T>().replace(std::move(next));
}

Platform::SoftwareUpdateFrameworkFactory& updateFactory() {
    static Platform::SoftwareUpdateFrameworkFactory factory;
    return factory;
}

} // namespace

ActivationPolicy& Platform::activationPolicy() {
    return instanceOf<ActivationPolicy>([] { return std::make_unique<X11ActivationPolicy>(); });
}
void Platform::setActivationPolicy(std::unique_ptr<ActivationPolicy> policy) {
    install(std::move(policy));
}

LoginItem& Platform::loginItem() {
    return instanceOf<LoginItem>([]() -> std::unique_ptr<LoginItem> {
        const QString identifier = BuildInfo::bundleIdentifier().value_or(QStringLiteral("app.tovra"));
        const QString name = QCoreApplication::applicationName();
        return std::make_unique<XdgAutostartLoginItem>(
            XdgAutostartLoginItem::defaultEntryPath(identifier),
            XdgAutostartLoginItem::installedProgram(BuildInfo::installedExecutablePath(),
                                                    BuildInfo::buildFolder()),
            name.isEmpty() ? QStringLiteral("Brenza") : name);
    });
}
void Platform::setLoginItem(std::unique_ptr<LoginItem> item) {
    install(std::move(item));
}

RunningApplications& Platform::runningApplications() {
    return instanceOf<RunningApplications>([]() -> std::unique_ptr<RunningApplications> {
        return std::make_unique<SessionBusRunningApplications>();
    });
}
void Platform::setRunningApplications(std::unique_ptr<RunningApplications> applications) {
    install(std::move(applications));
}

PrivacyAccess& Platform::privacyAccess() {
    return instanceOf<PrivacyAccess>(
        []() -> std::unique_ptr<PrivacyAccess> { return std::make_unique<LinuxPrivacyAccess>(); });
}
void Platform::setPrivacyAccess(std::unique_ptr<PrivacyAccess> access) {
    install(std::move(access));
}

FileBookmarks& Platform::fileBookmarks() {
    return instanceOf<FileBookmarks>(
        []() -> std::unique_ptr<FileBookmarks> { return std::make_unique<UnavailableFileBookmarks>(); });
}
void Platform::setFileBookmarks(std::unique_ptr<FileBookmarks> bookmarks) {
    install(std::move(bookmarks));
}

std::unique_ptr<SoftwareUpdateFramework> Platform::makeSoftwareUpdateFramework() {
    QMutexLocker lock(&servicesMutex);
    return updateFactory() ? updateFactory()() : nullptr;
}
void Platform::setSoftwareUpdateFrameworkFactory(SoftwareUpdateFrameworkFactory factory) {
    QMutexLocker lock(&servicesMutex);
    updateFactory() = std::move(factory);
}
