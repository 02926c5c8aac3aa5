#include "app/delegate/RecordingSessionServices.h"

#include "capture/screenshot/RegionCapturing.h"
#include "capture/screenshot/ScreenRecordingPermission.h"
#include "platform/CaptureDisplays.h"
#include "platform/MovieFiles.h"
#include "platform/PlatformServices.h"
#include "platform/PreferencesStore.h"
#include "platform/Scheduler.h"
#include "platform/ScreenStream.h"
#include "platform/SystemLog.h"
#include "platform/SystemSound.h"
#include "recording/engine/FrameCopyReserve.h"
#include "recording/session/RecordingCountdown.h"
#include "recording/session/RecordingDelivery.h"
#include "recording/session/RecordingSession.h"
#include "screen/CaptureChromeRegistry.h"
#include "screen/ScreenshotDiagnostics.h"
#include "shared/build/BuildTarget.h"
#include "shared/recording/RecordingArmedModel.h"
#include "shared/settings/SettingsStore.h"
#include "shared/ui/ScreenshotToast.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace {

RecordingSession::Settings sessionSettings(const AppSettings& settings) {
    RecordingSession::Settings made;
    made.fps = int(settings.recordingFPS);
    made.showsCursor = settings.recordingShowsCursor;
    made.capturesSystemAudio = settings.recordingCaptureSystemAudio;
    made.capturesMic = settings.recordingCaptureMic;
    made.scale = int(settings.recordingScale);
    made.countdown = int(settings.recordingCountdown);
    made.gifFPS = int(settings.recordingGIFFPS);
    return made;
}

// Runs the work on the pool, then `done` on the main thread. Both functions end on the main
// thread too: the engine they hold must not be destroyed on the worker.
void runOnWorker(QThreadPool& pool, std::function<void()> work, std::function<void()> done) {
    pool.start([work = std::move(work), done = std::move(done)]() mutable {
        work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [work = std::move(work), done = std::move(done)]() mutable {
                work = nullptr;
                if (done)
                    done();
            },
            Qt::QueuedConnection);
    });
}

} // namespace

std::unique_ptr<RecordingSession>
RecordingSessionServices::makeSession(PlatformServices& platform, Scheduler& scheduler,
                                      CaptureChromeRegistry& chrome, RegionCapturing& regions,
                                      std::shared_ptr<RecordingSessionUI> ui) {
    RecordingSession::Services services(scheduler);
    services.ui = std::move(ui);
    PreferencesStore& defaults = platform.preferencesStore();
    services.canReadScreen = [&platform] {
        return ScreenRecordingPermission::isGranted(platform.privacyAccess());
    };
    services.requestScreenAccess = [&platform] {
        ScreenRecordingPermission::request(platform.privacyAccess());
        ScreenRecordingPermission::presentGuidanceAlert(platform.modalAlert(), platform.privacyAccess());
    };
    services.pickTarget = [&regions] { regions.start(ScreenshotOverlayMode::record); };
    services.targetFor = [&platform](const QRectF& rect, std::optional<quint32> windowID) {
        return windowID ? RecordingTarget::window(*windowID, rect, platform.captureDisplays())
                        : RecordingTarget::region(rect, platform.captureDisplays());
    };
    services.displayUnderCursor = [&platform] {
        return RecordingTarget::displayUnderCursor(platform.captureDisplays());
    };
    // The engines' frame copies are kept between recordings, and let go with the session.
    auto frameCopies = std::make_shared<FrameCopyReserve>();
    const auto loadSettings = [&defaults] { return sessionSettings(SettingsStore(defaults).load()); };
    services.prepareRecording = [&platform, loadSettings, frameCopies](quint32 displayID) {
        platform.screenStreams().prepare(displayID);
        for (const CaptureScreen& screen : platform.captureDisplays().screens()) {
            if (screen.displayID != displayID)
                continue;
            const QSize pixels = (screen.frame.size() * screen.backingScale).toSize();
            frameCopies->prepare(pixels);
            CaptureEngine::prepareEncoder(*platform.backend<MovieFiles>(), pixels, loadSettings().fps);
        }
    };
    services.loadSettings = loadSettings;
    services.fullScreenFormat = [&defaults] {
        return std::pair{RecordingFormats::loadPreferred(defaults),
                         defaults.boolForKey(RecordingArmedModel::pinAfterGIFKey)};
    };
    services.makeEngine = [&platform, &chrome, frameCopies](const RecordingSession::Settings& settings) {
        // Our panels stay out of a display's recording unless the session admits them.
        auto ownWindows = [&chrome] { return chrome.windowIDsHiddenFromCapture(); };
        CaptureEngine::Services engineServices =
            CaptureEngine::Services::over(platform, BuildTarget::current().displayName(), ownWindows);
        engineServices.frameCopies = frameCopies;
        auto engine =
            std::make_shared<CaptureEngine>(std::move(engineServices), settings.fps, settings.showsCursor,
                                            settings.capturesSystemAudio, settings.capturesMic);
        return RecordingSessionEngine::over(std::move(engine));
    };
    services.makeCountdown = [&platform, &scheduler, &chrome](int seconds) {
        return RecordingSessionCountdown::over(std::make_unique<RecordingCountdown>(
            scheduler, platform.screens(), platform.windowServer(), chrome, seconds));
    };
    // Start and stop wait for the stream and the writer: one at a time, in order.
    auto pool = std::make_shared<QThreadPool>();
    pool->setMaxThreadCount(1);
    pool->setObjectName(QStringLiteral("app.tovra.recording.session"));
    services.runBlocking = [pool](std::function<void()> work, std::function<void()> done) {
        runOnWorker(*pool, std::move(work), std::move(done));
    };
    // Made at the first delivery, so that a program that never records opens no media backend;
    // it then lives as long as the session.
    auto delivery = std::make_shared<std::unique_ptr<RecordingDelivery>>();
    // The session the delivery hands files through, once made.
    auto session = std::make_shared<RecordingSession*>(nullptr);
    services.deliver = [&platform, &chrome, delivery, session](RecordedMovie recorded,
                                                               std::function<void()> done) {
        if (!*delivery) {
            RecordingDelivery::Services made = RecordingDelivery::Services::over(platform, chrome);
            const auto copyToClipboard = made.copyToClipboard;
            *delivery = std::make_unique<RecordingDelivery>(std::move(made));
            // Finished files go wherever the session's owner sends them, else to the clipboard.
            (*delivery)->onDeliverFile = [session, copyToClipboard](const QUrl& file) {
                if (*session && (*session)->onDeliverFile)
                    (*session)->onDeliverFile(file);
                else
                    copyToClipboard(file);
            };
        }
        (*delivery)->deliver(std::move(recorded), std::move(done));
    };
    SystemSound& sound = platform.systemSound();
    services.beep = [&sound] { sound.beep(); };
    // A toast shown while recording stays out of a display's recording, as our panels do.
    services.showToast = [&chrome](const QString& text, double seconds) {
        chrome.add(ScreenshotToast::show(text, seconds));
    };
    SystemLog& log = platform.systemLog();
    services.log = [&log](const QString& line) { log.write(line); };
    services.diagnostics = [](const QString& line) { ScreenshotDiagnostics::log(line); };

    auto made = std::make_unique<RecordingSession>(std::move(services));
    *session = made.get();
    return made;
}
