#include "recording/onscreen/RecordingCameraController.h"

#include "platform/CameraSource.h"
#include "platform/CaptureDevices.h"
#include "platform/PanelWindows.h"
#include "platform/PlatformServices.h"
#include "platform/PreferencesStore.h"
#include "platform/Scheduler.h"
#include "platform/Screens.h"
#include "platform/SerialQueue.h"
#include "platform/SystemLog.h"
#include "platform/SystemSound.h"
#include "platform/WindowServer.h"
#include "recording/onscreen/RecordingCameraBubbleView.h"
#include "recording/onscreen/RecordingCameraFraming.h"
#include "recording/onscreen/RecordingCameraLayout.h"
#include "recording/onscreen/RecordingCameraRenderer.h"
#include "screen/ScreenshotDiagnostics.h"
#include "shared/settings/AppSettings.h"

#include <QApplication>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent>
#include <cmath>
#include <tuple>

namespace {

QString rectText(const QRectF& rect) {
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

QString qualityName(std::optional<RecordingCameraQuality> quality) {
    return quality ? toRawValue(*quality) : QStringLiteral("–");
}

} // namespace

RecordingCameraController::Services RecordingCameraController::Services::over(PlatformServices& services,
                                                                              PinchGestureRouter* pinches) {
    auto kept = std::make_shared<
        std::tuple<std::shared_ptr<PreferencesStore>, std::shared_ptr<Screens>, std::shared_ptr<PanelWindows>,
                   std::shared_ptr<WindowServer>, std::shared_ptr<Scheduler>, std::shared_ptr<CameraSource>,
                   std::shared_ptr<SystemSound>, std::shared_ptr<SystemLog>>>(
        services.backend<PreferencesStore>(), services.backend<Screens>(), services.backend<PanelWindows>(),
        services.backend<WindowServer>(), services.backend<Scheduler>(), services.backend<CameraSource>(),
        services.backend<SystemSound>(), services.backend<SystemLog>());
    return {*std::get<0>(*kept),
            *std::get<1>(*kept),
            *std::get<2>(*kept),
            *std::get<3>(*kept),
            *std::get<4>(*kept),
            *std::get<5>(*kept),
            services.backend<CaptureDevices>(),
            *std::get<6>(*kept),
            *std::get<7>(*kept),
            {},
            kept,
            nullptr,
            pinches};
}

RecordingCameraController::RecordingCameraController(RecordingCameraPreferences preferences,
                                                     Services services)
    : preferences_(preferences), services_(std::move(services)), settingsStore_(services_.defaults),
      adjustments_(std::make_unique<RecordingCameraAdjustments>(
          *this, preferences_,
          RecordingCameraAdjustments::Services{settingsStore_, services_.screens, services_.windowServer})),
      sessionQueue_(std::make_shared<SerialQueue>(QStringLiteral("app.tovra.recording.camera"))) {
    if (!services_.diagnostics)
        services_.diagnostics = [](const QString& line) { ScreenshotDiagnostics::log(line); };
    // The cameras as last asked: a bubble switched on shows at once, and the fresh answer
    // follows from the worker.
    if (const std::shared_ptr<LastProbe>& last = services_.lastProbe;
        last && last->probe && !last->devices.expired() && last->devices.lock() == services_.devices)
        probe_ = last->probe;
}

RecordingCameraController::~RecordingCameraController() {
    hideBubble();
    // The queue ends once the camera stopped; that wait belongs on a worker.
    QThreadPool::globalInstance()->start([queue = std::move(sessionQueue_)]() mutable { queue.reset(); });
}

std::optional<QRectF> RecordingCameraController::bubbleFrame() const {
    if (!panel_)
        return std::nullopt;
    return panel_->frame();
}

double RecordingCameraController::wantedSide(const QRectF& region,
                                             const RecordingCameraOptions& options) const {
    return options.resolvedSize(region.size());
}

bool RecordingCameraController::isUsable(const QRectF& region, const RecordingCameraOptions& options) {
    // The cameras' answer comes from a worker; until one is in, the bubble waits for it.
    if (!askedCameras_)
        askCameras();
    if (!probe_)
        return false;
    const std::optional<CaptureDevice> camera =
        CaptureDevices::chosenCamera(probe_->cameras, options.deviceID);
    if (!camera || !probe_->answering.contains(camera->id))
        return false;
    const double side = std::min(wantedSide(region, options),
                                 RecordingCameraLayout::maximumSide(options.shape, region.size()));
    return side >= RecordingCameraLayout::minimumSide;
}

void RecordingCameraController::askCameras() {
    if (probing_)
        return;
    probing_ = true;
    askedCameras_ = true;
    auto* watcher = new QFutureWatcher<CameraProbe>(&receiver_);
    QObject::connect(watcher, &QFutureWatcher<CameraProbe>::finished, &receiver_, [this, watcher] {
        watcher->deleteLater();
        cameraAnswered(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([devices = services_.devices] {
        CameraProbe probe;
        probe.cameras = devices->cameras();
        for (const CaptureDevice& camera : probe.cameras)
            if (devices->prepareCamera(camera.id))
                probe.answering.insert(camera.id);
        return probe;
    }));
}

void RecordingCameraController::cameraAnswered(const CameraProbe& probe) {
    probing_ = false;
    probe_ = probe;
    if (services_.lastProbe)
        *services_.lastProbe = LastProbe{services_.devices, probe};
    // The owner asked before the answer came: the bubble shows now if it can, and
    // switching on knows whether a camera is there.
    reconfigure(regionRect_, options_, stage_);
    if (unavailableLogPending_) {
        unavailableLogPending_ = false;
        if (options_.enabled && !isAvailable_)
            logUnavailable();
    }
}

void RecordingCameraController::prepare(const QRectF& region, const RecordingCameraOptions& options) {
    reconfigure(region, options, stage_);
    if (!options.enabled || isAvailable_)
        return;
    if (probing_)
        unavailableLogPending_ = true;
    else
        logUnavailable();
}

void RecordingCameraController::logUnavailable() {
    services_.diagnostics(
        QStringLiteral("camera: unavailable for this session (region %1)").arg(rectText(regionRect_)));
}

void RecordingCameraController::reconfigure(const QRectF& region, const RecordingCameraOptions& requested,
                                            RecordingCameraStage stage) {
    RecordingCameraOptions options = requested;
    // A stored id that names no listed camera means the default one.
    if (probe_)
        options.deviceID = RecordingCameraOptions::listedDeviceID(options.deviceID, probe_->cameras);
    const std::optional<quint32> windowBefore = overlayWindowID_;
    const bool shownBefore = panel_ != nullptr;
    const bool cameraChanged = options.deviceID != options_.deviceID;
    regionRect_ = region;
    options_ = options;
    stage_ = stage;
    if (panel_)
        panel_->setLevel(RecordingCameraLevels::forStage(stage_));
    isAvailable_ = isUsable(region, options);
    if (options.enabled && isAvailable_) {
        if (cameraChanged)
            hideBubble();
        if (panel_) {
            applyGeometry();
            applyRendererParameters();
            if (stage_ == RecordingCameraStage::arming)
                applyQuality();
        } else {
            showBubble();
        }
    } else {
        hideBubble();
    }
    if ((panel_ != nullptr) != shownBefore && onEnabledChange)
        onEnabledChange();
    if (overlayWindowID_ != windowBefore && onOverlayWindowsChanged)
        onOverlayWindowsChanged();
}

void RecordingCameraController::showBubble() {
    if (panel_)
        return;
    const double side = std::min(wantedSide(regionRect_, options_),
                                 RecordingCameraLayout::maximumSide(options_.shape, regionRect_.size()));
    if (side < RecordingCameraLayout::minimumSide)
        return;
    const QSizeF content(std::round(side),
                         std::round(side * RecordingCameraShapes::aspectRatio(options_.shape)));
    const QSizeF box = RecordingCameraLayout::boxSize(content);
    const QRectF frame = RecordingCameraLayout::frame(preferences_.position(), box, regionRect_);

    panel_ = std::make_unique<RecordingCameraBubblePanel>(frame, options_, services_.windows,
                                                          services_.screens, services_.pinches);
    RecordingCameraBubbleView& bubble = panel_->bubble();
    adjustments_->connect(bubble);
    // The view may outlive the panel by a moment (deleted later): the callback checks.
    bubble.onContentSizeChange = [alive = std::weak_ptr<bool>(alive_), this] {
        if (alive.lock())
            applyRendererParameters();
    };
    panel_->setLevel(RecordingCameraLevels::forStage(stage_));
    panel_->showInFront();
    overlayWindowID_ = panel_->overlayWindowID();
    applyPausedLook();
    startCapture();
}

void RecordingCameraController::startCapture() {
    if (!probe_)
        return;
    const std::optional<CaptureDevice> device =
        CaptureDevices::chosenCamera(probe_->cameras, options_.deviceID);
    if (!device)
        return; // the placeholder stays
    activeDevice_ = device;
    renderer_ = std::make_unique<RecordingCameraRenderer>(services_.scheduler,
                                                          services_.camera.makePersonSegmenter());
    renderer_->onFrame = [this](const QImage& image) {
        // Delivered on the main thread while this renderer lives, so the controller does too.
        if (!panel_)
            return;
        panel_->bubble().setContentImage(image);
        panel_->bubble().setPlaceholderVisible(false);
    };
    openedQuality_ = options_.effectiveQuality();
    applyRendererParameters();
    // Failures come on the camera's thread; the controller hears of them on its own, and
    // only of the capture running then.
    const quint64 number = ++captureNumber_;
    auto onFailure = [this, alive = std::weak_ptr<bool>(alive_), number](const QString& reason) {
        QMetaObject::invokeMethod(
            qApp,
            [this, alive, number, reason] {
                if (alive.lock())
                    captureFailed(number, reason);
            },
            Qt::QueuedConnection);
    };
    auto capture = services_.camera.start(device->id, resolution(*openedQuality_), renderer_->frameHandler(),
                                          std::move(onFailure));
    capture_ = std::shared_ptr<CameraCapture>(std::move(capture));
}

void RecordingCameraController::captureFailed(quint64 number, const QString& reason) {
    // A failure of a capture already stopped is no news.
    if (!capture_ || number != captureNumber_)
        return;
    services_.systemLog.write(QStringLiteral("[Tovra] camera bubble: no usable input for %1 (%2)")
                                  .arg(activeDevice_ ? activeDevice_->name : QString(), reason));
    hideBubble();
    isAvailable_ = false;
    if (onEnabledChange)
        onEnabledChange();
    if (onOverlayWindowsChanged)
        onOverlayWindowsChanged();
}

void RecordingCameraController::hideBubble() {
    if (renderer_)
        renderer_->releaseHeldFrame();
    if (capture_) {
        // Stopping waits for the camera: never on the main thread.
        if (sessionQueue_)
            sessionQueue_->async([capture = std::move(capture_)]() mutable { capture.reset(); });
        capture_.reset();
    }
    renderer_.reset();
    activeDevice_.reset();
    openedQuality_.reset();
    if (panel_) {
        panel_->hideFromScreen();
        // The view may be inside one of its own event handlers (a menu choice hides it), so
        // the panel goes later, and the window services it uses stay until then.
        RecordingCameraBubblePanel* panel = panel_.release();
        QObject::connect(panel, &QObject::destroyed, [keep = services_.keepAlive] {});
        panel->deleteLater();
    }
    overlayWindowID_.reset();
}

void RecordingCameraController::applyGeometry() {
    if (!panel_) {
        hideBubble();
        return;
    }
    const double side = std::min(wantedSide(regionRect_, options_),
                                 RecordingCameraLayout::maximumSide(options_.shape, regionRect_.size()));
    if (side < RecordingCameraLayout::minimumSide) {
        hideBubble();
        return;
    }
    const QSizeF content(std::round(side),
                         std::round(side * RecordingCameraShapes::aspectRatio(options_.shape)));
    panel_->bubble().apply(options_);
    panel_->setFrame(RecordingCameraLayout::frame(preferences_.position(),
                                                  RecordingCameraLayout::boxSize(content), regionRect_));
}

void RecordingCameraController::applyRendererParameters() {
    if (!panel_ || !renderer_)
        return;
    const double aspect = RecordingCameraShapes::aspectRatio(options_.shape);
    const double scale = std::max(1.0, panel_->devicePixelRatioF());
    const QSizeF target = RecordingCameraFraming::targetPixelSize(
        panel_->bubble().contentFrame().size(), wantedSide(regionRect_, options_), aspect, scale);
    RecordingCameraRenderer::Parameters parameters;
    parameters.targetPixelSize = QSize(qRound(target.width()), qRound(target.height()));
    parameters.aspect = aspect;
    parameters.zoom = options_.zoom;
    parameters.pan = options_.pan;
    parameters.mirrored = options_.mirrored;
    parameters.background = options_.background;
    renderer_->update(parameters);
}

void RecordingCameraController::applyQuality() {
    if (!capture_ || !renderer_)
        return;
    const RecordingCameraQuality quality = options_.effectiveQuality();
    if (openedQuality_ == quality)
        return;
    const std::optional<RecordingCameraQuality> previous = openedQuality_;
    openedQuality_ = quality;
    // The camera shows dark frames while it changes over: the last picture stays meanwhile.
    renderer_->beginHold(2.5);
    sessionQueue_->async(
        [capture = capture_, clock = &services_.scheduler, log = services_.diagnostics, previous, quality] {
            const double start = clock->now();
            capture->setResolution(resolution(quality));
            log(QString::fromUtf8("camera preset: %1 → %2 committed in %3ms")
                    .arg(qualityName(previous), qualityName(quality))
                    .arg(std::round((clock->now() - start) * 1000.0)));
        });
}

void RecordingCameraController::applyPausedLook() {
    if (!panel_)
        return;
    panel_->bubble().setPauseVisible(isPaused_);
    panel_->bubble().setContentOpacity(isPaused_ ? 0.55 : 1.0);
}

void RecordingCameraController::saveEnabled(bool on) {
    AppSettings settings = settingsStore_.load();
    settings.recordingCameraEnabled = on;
    settingsStore_.save(settings);
    RecordingCameraOptions options = options_;
    options.enabled = on;
    reconfigure(regionRect_, options, stage_);
}

void RecordingCameraController::setEnabled(bool on) {
    if (!panel_) {
        if (!on)
            return;
        if (!isAvailable_) {
            services_.sound.beep();
            return;
        }
    } else if (on) {
        return;
    }
    saveEnabled(on);
}

void RecordingCameraController::toggle() {
    if (!panel_ && !isAvailable_) {
        services_.sound.beep();
        return;
    }
    saveEnabled(!panel_);
}

void RecordingCameraController::setPaused(bool paused) {
    if (paused == isPaused_)
        return;
    isPaused_ = paused;
    applyPausedLook();
}

void RecordingCameraController::follow(const QRectF& region) {
    regionRect_ = region;
    if (!panel_)
        return;
    panel_->setFrame(RecordingCameraLayout::frame(preferences_.position(), panel_->frame().size(), region));
}

void RecordingCameraController::setTemporarilyHidden(bool hidden) {
    if (!panel_)
        return;
    if (hidden)
        panel_->hideFromScreen();
    else
        panel_->showInFront();
}

void RecordingCameraController::bringToFront() {
    if (panel_)
        panel_->showInFront();
}

void RecordingCameraController::close() {
    hideBubble();
}

void RecordingCameraController::presentMenu(const std::optional<QRectF>& near) {
    adjustments_->presentMenu(near);
}

void RecordingCameraController::moveToCorner(RecordingCameraCorner corner) {
    adjustments_->moveToCorner(corner);
}

void RecordingCameraController::adjustSize(double delta) {
    adjustments_->adjustSize(delta);
}

void RecordingCameraController::adjustZoom(double delta) {
    adjustments_->adjustZoom(delta);
}

void RecordingCameraController::panBy(const QSizeF& movement) {
    adjustments_->panBy(movement);
}

std::optional<QSizeF> RecordingCameraController::cameraSourceSize() const {
    if (!renderer_)
        return std::nullopt;
    const QSize size = renderer_->sourceSize();
    if (size.isEmpty())
        return std::nullopt;
    return QSizeF(size);
}

QList<CaptureDevice> RecordingCameraController::bubbleCameras() const {
    return probe_ ? probe_->cameras : QList<CaptureDevice>();
}

void RecordingCameraController::reconfigureBubble(const QRectF& region, const RecordingCameraOptions& options,
                                                  RecordingCameraStage stage) {
    reconfigure(region, options, stage);
}

QList<CaptureDevice> RecordingCameraController::availableCameras(const CaptureDevices& devices) {
    return devices.cameras();
}

QFuture<bool> RecordingCameraController::prepareCamera(PreferencesStore& defaults,
                                                       std::shared_ptr<const CaptureDevices> devices,
                                                       std::optional<QString> deviceID) {
    if (!deviceID)
        deviceID = SettingsStore(defaults).load().recordingCameraDeviceID;
    return CaptureDevices::prepareChosenCameraAsync(std::move(devices), deviceID);
}

QSize RecordingCameraController::resolution(RecordingCameraQuality quality) {
    return quality == RecordingCameraQuality::hd1080 ? QSize(1920, 1080) : QSize(1280, 720);
}

bool RecordingCameraController::isMenuOpen() {
    return RecordingCameraAdjustments::isMenuOpen();
}
