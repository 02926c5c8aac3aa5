// Every test program runs on the Linux backend set, installed when its application
// object starts and dropped when it ends (while its X and bus connections still exist).
// Tests that need fakes install their own services inside it.
#include "platform/Platform.h"
#include "platform/loader/PlatformLoader.h"

#include <QCoreApplication>

namespace {

PlatformLoader::Options quietly() {
    PlatformLoader::Options options;
    options.logChoices = false;
    return options;
}

Platform::Installation*& processInstallation() {
    static Platform::Installation* installation = nullptr;
    return installation;
}

void installProcessPlatform() {
    if (processInstallation())
        return;
    processInstallation() =
        new Platform::Installation(PlatformLoader::load(PlatformLoader::linuxSet, quietly()));
    qAddPostRoutine([] {
        delete processInstallation();
        processInstallation() = nullptr;
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProcessPlatform)
