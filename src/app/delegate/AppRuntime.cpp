#include "app/delegate/AppRuntime.h"

#include "app/delegate/BrenzaAppDelegate.h"
#include "platform/ActivationPolicy.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/RunningApplications.h"
#include "platform/Scheduler.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"
#include "shared/build/BuildTarget.h"
#include "shared/diagnostics/ApplicationInfo.h"
#include "shared/diagnostics/LaunchDiagnostics.h"
#include "shared/localization/LocalizationManager.h"
#include "shared/settings/LiveAppSettings.h"
#include "shared/settings/SettingsStore.h"
#include "shared/ui/ScrollbarStyle.h"

#include <QApplication>
#include <QPointer>
#include <cstdio>

bool AppRuntime::hasDisplay() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return true;
    return !qgetenv("DISPLAY").isEmpty();
}

int AppRuntime::run(int argc, char** argv) {
    LaunchDiagnostics::begin();
    // Before any window exists, so that every scroll view starts with the chosen style.
    ScrollbarStyle::applyOverride();
    if (!hasDisplay()) {
        std::fputs("brenza: no display found (DISPLAY is not set); Brenza needs an X11 session\n", stderr);
        return 1;
    }
    LaunchDiagnostics::stage(QStringLiteral("QApplication.construct"));
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // A tray program: no taskbar entry for any of its windows.
    Platform::activationPolicy().becomeAccessory();
    const BuildTarget target = BuildTarget::current();
    QApplication::setApplicationName(target.displayName());
    QApplication::setOrganizationDomain(QStringLiteral("tovra.app"));
    // SIGTERM, SIGINT and SIGHUP end the event loop normally, so pending settings are written.
    LaunchDiagnostics::quitOnTerminationSignals(&app, [] { QCoreApplication::quit(); });
    // Our bus name is how siblings and other copies of this program see us running.
    if (const std::optional<QString> identifier = ApplicationInfo::current().identifier)
        Platform::runningApplications().announce(*identifier);

    LaunchDiagnostics::stage(QStringLiteral("BrenzaAppDelegate.init"));
    BrenzaAppDelegate delegate;
    LaunchDiagnostics::stage(QStringLiteral("QApplication.exec"));
    // Launching finishes once the event loop runs, as the delegate expects.
    Platform::scheduler().schedule(0, [delegate = QPointer<BrenzaAppDelegate>(&delegate), target] {
        if (!delegate)
            return;
        delegate->applicationDidFinishLaunching();
        LaunchDiagnostics::launchDidFinish();
        consoleLine(target.name() + " running; " + LocalizationManager::shared().diagnosticDescription());
    });

    const int status = app.exec();
    LaunchDiagnostics::willTerminate();
    Platform::standardUserDefaults().synchronize();
    return status;
}
