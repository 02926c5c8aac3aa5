#include "app/delegate/AppRuntime.h"

#include "app/delegate/BrenzaAppDelegate.h"
#include "platform/ActivationPolicy.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/RunningApplications.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"
#include "platform/loader/PlatformLoader.h"
#include "shared/build/BuildTarget.h"
#include "shared/diagnostics/LaunchDiagnostics.h"
#include "shared/diagnostics/MainBundle.h"
#include "shared/localization/LocalizationManager.h"
#include "shared/services/ImageDownsampler.h"
#include "shared/services/OCRLanguagePreference.h"
#include "shared/settings/LiveAppSettings.h"
#include "shared/settings/SettingsStore.h"
#include "shared/ui/ScrollbarStyle.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop normally, so pending settings are written.
void quitOnTerminationSignals(QApplication& app) {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

} // namespace

bool AppRuntime::hasDisplay() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return true;
    return !qgetenv("DISPLAY").isEmpty();
}

int AppRuntime::run(int argc, char** argv) {
    // Every backend is chosen here, once; what runs before the application object
    // already reads its settings through them.
    PlatformLoader::Options options;
    options.recognitionLanguages = [] { return OCRLanguagePreference::languages(); };
    options.decodeImage = ImageDownsampler::fileDecoder();
    std::shared_ptr<PlatformServices> services =
        PlatformLoader::load(PlatformLoader::requestedSet(), options);
    std::optional<Platform::Installation> beforeApplication(std::in_place, services);
    LaunchDiagnostics::begin();
    // Before any window exists, so that every scroll view starts with the chosen style.
    ScrollbarStyle::applyOverride();
    if (!hasDisplay()) {
        std::fputs("brenza: no display found (DISPLAY is not set); Brenza needs an X11 session\n", stderr);
        return 1;
    }
    LaunchDiagnostics::stage(QStringLiteral("NSApplication.shared"));
    QApplication app(argc, argv);
    // The backends end before the application object: X and session-bus backends use
    // its connections.
    const Platform::Installation installation(services);
    beforeApplication.reset();
    QApplication::setQuitOnLastWindowClosed(false);
    // A tray program: no taskbar entry for any of its windows.
    services->activationPolicy().becomeAccessory();
    const BuildTarget target = BuildTarget::current();
    QApplication::setApplicationName(target.displayName());
    QApplication::setOrganizationDomain(QStringLiteral("tovra.app"));
    quitOnTerminationSignals(app);
    // Our bus name is how siblings and other copies of this program see us running.
    if (const std::optional<QString> identifier = MainBundle::bundleIdentifier())
        services->runningApplications().announce(*identifier);

    LaunchDiagnostics::stage(QStringLiteral("BrenzaAppDelegate.init"));
    BrenzaAppDelegate delegate(LaunchFeatures::standard(*services));
    LaunchDiagnostics::stage(QStringLiteral("NSApplication.run"));
    // Launching finishes once the event loop runs, as the delegate expects.
    QTimer::singleShot(0, &delegate, [&delegate, target] {
        delegate.applicationDidFinishLaunching();
        LaunchDiagnostics::launchDidFinish();
        consoleLine(target.name() + " running; " + LocalizationManager::shared().diagnosticDescription());
    });

    const int status = app.exec();
    LaunchDiagnostics::willTerminate();
    services->standardUserDefaults().synchronize();
    services.reset();
    return status;
}
