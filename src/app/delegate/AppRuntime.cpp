#include "app/delegate/AppRuntime.h"

#include "app/delegate/BrenzaAppDelegate.h"
#include "app/delegate/FeatureControllers.h"
#include "app/delegate/LaunchFeatures.h"
#include "diagnostics/ApplicationInfo.h"
#include "diagnostics/LaunchDiagnostics.h"
#include "platform/AccessibilityTree.h"
#include "platform/ActivationPolicy.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/PreferencesStore.h"
#include "platform/RunningApplications.h"
#include "platform/Scheduler.h"
#include "platform/SessionInstance.h"
#include "platform/SystemLog.h"
#include "platform/loader/PlatformLoader.h"
#include "recognition/OCRLanguagePreference.h"
#include "screen/EarlyDisplayFreeze.h"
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

namespace {

// Joins the shared thread pool. Without a bound: the application object joins it without
// one when it ends, so a bound here would only let a late job outlive what it uses.
// Then drops the results the jobs posted back to the application object, which no loop
// delivers now. Dropped while that object lives: a dropped result ends the futures chained
// to it, and Qt 6.4 stops the program on a continuation whose context object has gone.
// Each round drops one link of such a chain; ours are a few links long.
struct WorkerDrain {
    static constexpr int rounds = 8;

    WorkerDrain() = default;
    WorkerDrain(const WorkerDrain&) = delete;
    WorkerDrain& operator=(const WorkerDrain&) = delete;
    ~WorkerDrain() { wait(); }

    static void wait() {
        QThreadPool* pool = QThreadPool::globalInstance();
        QCoreApplication* app = QCoreApplication::instance();
        for (int round = 0; round < rounds; ++round) {
            EarlyDisplayFreeze::waitForAll();
            if (pool)
                pool->waitForDone();
            if (app)
                QCoreApplication::removePostedEvents(app, QEvent::MetaCall);
        }
    }
};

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
    // One copy per login: a later start hands over to the running one before it touches
    // the launch log, the settings or the display.
    SessionInstance& instance = *services->backend<SessionInstance>();
    const std::optional<QString> identifier = ApplicationInfo::current().identifier;
    const SessionInstance::Claim claim =
        identifier ? instance.claim(*identifier) : SessionInstance::Claim::unavailable;
    switch (claim) {
    case SessionInstance::Claim::handedOver:
        std::fputs("brenza: already running in this session; the running copy shows its window\n", stderr);
        return 0;
    case SessionInstance::Claim::holderSilent:
        std::fputs(
            "brenza: another copy holds this session's name but does not answer; not starting a second\n",
            stderr);
        return 1;
    case SessionInstance::Claim::first:
    case SessionInstance::Claim::unavailable:
        break;
    }
    LaunchDiagnostics::begin();
    if (claim == SessionInstance::Claim::unavailable)
        LaunchDiagnostics::log(
            QStringLiteral("launch"),
            QStringLiteral("no session bus name: a second start would run beside this one"));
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
    // Ends after the delegate and the controllers, before the services: whatever their
    // ending put on the pool finishes while the backends it may use are still there.
    const WorkerDrain drainBeforeServices;
    beforeApplication.reset();
    // Before any window shows, which would wake Qt's accessibility: it waits without end on
    // an accessibility bus that accepts and never answers.
    LaunchDiagnostics::measure(QStringLiteral("accessibility bus check"),
                               [&] { services->accessibilityTree().keepToolkitOffSilentBus(); });
    QApplication::setQuitOnLastWindowClosed(false);
    // A tray program: no taskbar entry for any of its windows.
    services->activationPolicy().stayOutOfTaskbar();
    const BuildTarget target = BuildTarget::current();
    QApplication::setApplicationName(target.displayName());
    QApplication::setOrganizationDomain(QStringLiteral("tovra.app"));
    // SIGTERM, SIGINT and SIGHUP end the event loop normally, so pending settings are written.
    // exit(), not quit(): Qt's quit() first asks every window to close, and a window that
    // only hides on close (the Welcome Guide) would cancel it, leaving the process running.
    LaunchDiagnostics::quitOnTerminationSignals(&app, [] { QCoreApplication::exit(0); });
    // Our bus name is how siblings and other copies of this program see us running.
    if (identifier)
        services->runningApplications().announce(*identifier);

    // The composition root: every feature controller, made in order over the services and
    // ended in reverse before them (and before the application object), then the delegate
    // that wires them, which ends first.
    // The interface's texts are read from every layer (L()); the root hands the one table
    // to those that choose its language or describe it.
    LocalizationManager& localization = LocalizationManager::shared();
    LaunchDiagnostics::stage(QStringLiteral("FeatureControllers.init"));
    FeatureControllers controllers(*services, localization);
    LaunchDiagnostics::stage(QStringLiteral("BrenzaAppDelegate.init"));
    BrenzaAppDelegate delegate(*services, controllers.launchFeatures());
    QObject::connect(&instance, &SessionInstance::activationRequested, &delegate, &BrenzaAppDelegate::reopen);
    LaunchDiagnostics::stage(QStringLiteral("QApplication.exec"));
    // Launching finishes once the event loop runs, as the delegate expects.
    services->scheduler().schedule(
        0, [delegate = QPointer<BrenzaAppDelegate>(&delegate), target, &localization] {
            if (!delegate)
                return;
            delegate->finishLaunching();
            LaunchDiagnostics::launchDidFinish(localization.diagnosticDescription());
            consoleLine(target.name() + " running; " + localization.diagnosticDescription());
            // TOVRA_CRASH_TEST crashes the program on purpose once it is up, where a real crash
            // would meet it, so that the crash blocks and the next start's report can be seen.
            LaunchDiagnostics::runCrashTestIfRequested();
        });

    const int status = app.exec();
    LaunchDiagnostics::willTerminate();
    // Work still on the shared thread pool (a screen grab, text recognition, a card picture,
    // a camera check) may use the capturer, an engine or a backend, and draw text with the
    // application's fonts: all of it ends before the delegate and the controllers go.
    WorkerDrain::wait();
    services->preferencesStore().synchronize();
    services.reset();
    return status;
}
