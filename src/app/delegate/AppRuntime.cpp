#include "app/delegate/AppRuntime.h"

#include "app/delegate/BrenzaAppDelegate.h"
#include "app/delegate/FeatureControllers.h"
#include "diagnostics/ApplicationInfo.h"
#include "diagnostics/LaunchDiagnostics.h"
#include "platform/ActivationPolicy.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/PreferencesStore.h"
#include "platform/RunningApplications.h"
#include "platform/Scheduler.h"
#include "platform/SystemLog.h"
#include "platform/loader/PlatformLoader.h"
#include "recognition/OCRLanguagePreference.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/LocalizationManager.h"
#include "shared/services/ImageDownsampler.h"
#include "shared/settings/LiveAppSettings.h"
#include "shared/settings/SettingsStore.h"
#include "shared/ui/ScrollbarStyle.h"

#include <QApplication>
#include <QPointer>
#include <QThreadPool>
#include <cstdio>
#include <optional>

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
    // Qt's GStreamer media backend hands a pinned video one frame and stalls where no GL
    // video sink is at hand; its FFmpeg backend, from the same package, plays. A backend
    // named in the environment stands.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    LaunchDiagnostics::stage(QStringLiteral("QApplication.construct"));
    QApplication app(argc, argv);
    // The backends end before the application object: X and session-bus backends use
    // its connections.
    const Platform::Installation installation(services);
    beforeApplication.reset();
    QApplication::setQuitOnLastWindowClosed(false);
    // A tray program: no taskbar entry for any of its windows.
    services->activationPolicy().stayOutOfTaskbar();
    const BuildTarget target = BuildTarget::current();
    QApplication::setApplicationName(target.displayName());
    QApplication::setOrganizationDomain(QStringLiteral("tovra.app"));
    // SIGTERM, SIGINT and SIGHUP end the event loop normally, so pending settings are written.
    LaunchDiagnostics::quitOnTerminationSignals(&app, [] { QCoreApplication::quit(); });
    // Our bus name is how siblings and other copies of this program see us running.
    if (const std::optional<QString> identifier = ApplicationInfo::current().identifier)
        services->runningApplications().announce(*identifier);

    // The composition root: every feature controller, made in order over the services and
    // ended in reverse before them (and before the application object), then the delegate
    // that wires them, which ends first.
    LaunchDiagnostics::stage(QStringLiteral("FeatureControllers.init"));
    FeatureControllers controllers(*services);
    LaunchDiagnostics::stage(QStringLiteral("BrenzaAppDelegate.init"));
    BrenzaAppDelegate delegate(*services, LaunchFeatures::standard(controllers));
    LaunchDiagnostics::stage(QStringLiteral("QApplication.exec"));
    // Launching finishes once the event loop runs, as the delegate expects.
    services->scheduler().schedule(0, [delegate = QPointer<BrenzaAppDelegate>(&delegate), target] {
        if (!delegate)
            return;
        delegate->finishLaunching();
        LaunchDiagnostics::launchDidFinish();
        consoleLine(target.name() + " running; " + LocalizationManager::shared().diagnosticDescription());
        // TOVRA_CRASH_TEST crashes the program on purpose once it is up, where a real crash
        // would meet it, so that the crash blocks and the next start's report can be seen.
        LaunchDiagnostics::runCrashTestIfRequested();
    });

    const int status = app.exec();
    LaunchDiagnostics::willTerminate();
    // Work still on the shared thread pool (a flatten, a card picture) may draw text, and the
    // application's fonts go before the pool is joined; bounded, in case a task is stuck.
    QThreadPool::globalInstance()->waitForDone(5000);
    services->preferencesStore().synchronize();
    services.reset();
    return status;
}
