#pragma once
// The camera bubble: the panel over the recorded region, its view, the running camera
// capture and the renderer that turns frames into the bubble's picture. It decides whether
// a bubble fits the region, places it at the stored relative position, opens the camera at
// the chosen quality and tells its owner when the bubble appears, goes, or gets another
// window. The user's own changes (drag, wheel, pinch, menu) are RecordingCameraAdjustments'.
//
// One controller serves one bubble. A recording owns one; while a region is armed the
// recording interface's armed previews own one, and the starting recording takes it over.
// Main thread only; the capture stops on the session queue.
#include "recording/onscreen/RecordingCameraAdjustments.h"
#include "recording/onscreen/RecordingCameraOptions.h"
#include "recording/onscreen/RecordingCameraPreferences.h"
#include "shared/settings/SettingsStore.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

class CameraCapture;
class CameraSource;
class CaptureDevices;
class PanelWindows;
class PinchGestureRouter;
class PlatformServices;
class PreferencesStore;
class RecordingCameraRenderer;
class Scheduler;
class Screens;
class SerialQueue;
class SystemLog;
class SystemSound;
class WindowServer;

class RecordingCameraController final : public RecordingCameraBubbleHost {
public:
    // The cameras listed and the ids of those that open.
    struct CameraProbe {
        QList<CaptureDevice> cameras;
        QSet<QString> answering;
    };
    // The last answer of a devices object, for the next controller to start with.
    struct LastProbe {
        std::weak_ptr<const CaptureDevices> devices;
        std::optional<CameraProbe> probe;
    };

    struct Services {
        PreferencesStore& defaults;
        const Screens& screens;
        PanelWindows& windows;
        WindowServer& windowServer;
        const Scheduler& scheduler;
        CameraSource& camera;
        // Asked on a worker: listing and opening a camera node can take a moment.
        std::shared_ptr<const CaptureDevices> devices;
        SystemSound& sound;
        SystemLog& systemLog;
        // The capture diagnostics log; ScreenshotDiagnostics by default.
        std::function<void(const QString&)> diagnostics;
        // Keeps the backends above alive while a controller made from them lives.
        std::shared_ptr<const void> keepAlive;
        // Shared by the controllers of one owner: a bubble switched on shows at once with the
        // cameras as last asked, and the fresh answer follows from the worker. None: each
        // controller waits for its own answer.
        std::shared_ptr<LastProbe> lastProbe;
        // Hands pinches to the bubble; none leaves pinches doing nothing.
        PinchGestureRouter* pinches = nullptr;

        // The backends of a services object, and of the installed one, and the router.
        static Services over(PlatformServices& services, PinchGestureRouter* pinches = nullptr);
    };

    explicit RecordingCameraController(RecordingCameraPreferences preferences, Services services);
    ~RecordingCameraController() override;
    RecordingCameraController(const RecordingCameraController&) = delete;
    RecordingCameraController& operator=(const RecordingCameraController&) = delete;

    // Called when the bubble appears or goes.
    std::function<void()> onEnabledChange;
    // Called when overlayWindowID changes, and when the camera fails to start.
    std::function<void()> onOverlayWindowsChanged;

    // The bubble panel's window while it is shown.
    std::optional<quint32> overlayWindowID() const { return overlayWindowID_; }
    // Whether the last test found a camera and room for a bubble.
    bool isAvailable() const { return isAvailable_; }
    const RecordingCameraOptions& options() const { return options_; }
    RecordingCameraStage stage() const { return stage_; }
    void setStage(RecordingCameraStage stage) { stage_ = stage; }
    bool isPaused() const { return isPaused_; }
    bool isShowing() const { return panel_ != nullptr; }
    std::optional<QRectF> bubbleFrame() const;
    RecordingCameraBubblePanel* panel() const { return panel_.get(); }
    RecordingCameraRenderer* renderer() const { return renderer_.get(); }
    RecordingCameraAdjustments& adjustments() { return *adjustments_; }

    // Reconfigures in the current stage; logs when enabled options find no bubble.
    void prepare(const QRectF& region, const RecordingCameraOptions& options);
    // The central update: stores region, options and stage, shows, re-places, re-renders
    // or hides the bubble, and reports what changed through the callbacks.
    void reconfigure(const QRectF& region, const RecordingCameraOptions& options, RecordingCameraStage stage);
    // Switches the bubble on or off and keeps the choice; on without a camera beeps.
    void setEnabled(bool on);
    void toggle();
    void setPaused(bool paused);
    // The region moved: the bubble keeps its relative place and size.
    void follow(const QRectF& region);
    void setTemporarilyHidden(bool hidden);
    void bringToFront();
    // Hides the bubble and stops the camera; calls neither callback.
    void close();

    void presentMenu(const std::optional<QRectF>& near);
    void moveToCorner(RecordingCameraCorner corner);
    void adjustSize(double delta);
    void adjustZoom(double delta);
    void panBy(const QSizeF& movement);

    // RecordingCameraBubbleHost
    RecordingCameraBubblePanel* bubblePanel() const override { return panel_.get(); }
    QRectF bubbleRegion() const override { return regionRect_; }
    RecordingCameraOptions bubbleOptions() const override { return options_; }
    RecordingCameraStage bubbleStage() const override { return stage_; }
    std::optional<QSizeF> cameraSourceSize() const override;
    QList<CaptureDevice> bubbleCameras() const override;
    void reconfigureBubble(const QRectF& region, const RecordingCameraOptions& options,
                           RecordingCameraStage stage) override;

    // The cameras the menu and the settings offer, in node order. Blocks while the devices
    // are asked: call it on a worker, or read the lists with CaptureDevices::readLists.
    static QList<CaptureDevice> availableCameras(const CaptureDevices& devices);
    // Whether the chosen camera answers: the stored camera when it is listed, else any.
    // The stored choice of the settings when no id is given. Asked on a worker.
    static QFuture<bool> prepareCamera(PreferencesStore& defaults,
                                       std::shared_ptr<const CaptureDevices> devices,
                                       std::optional<QString> deviceID = std::nullopt);
    // The frame size asked of the camera for a quality.
    static QSize resolution(RecordingCameraQuality quality);

    // The settings the controller reads and keeps.
    PreferencesStore& defaults() const { return services_.defaults; }
    static bool isMenuOpen();

private:
    bool isUsable(const QRectF& region, const RecordingCameraOptions& options);
    void askCameras();
    void cameraAnswered(const CameraProbe& probe);
    void showBubble();
    void startCapture();
    void captureFailed(quint64 number, const QString& reason);
    void hideBubble();
    void applyGeometry();
    void applyRendererParameters();
    void applyQuality();
    void applyPausedLook();
    void saveEnabled(bool on);
    void logUnavailable();
    double wantedSide(const QRectF& region, const RecordingCameraOptions& options) const;

    RecordingCameraPreferences preferences_;
    Services services_;
    SettingsStore settingsStore_;
    std::unique_ptr<RecordingCameraAdjustments> adjustments_;
    std::shared_ptr<SerialQueue> sessionQueue_;

    std::optional<quint32> overlayWindowID_;
    bool isAvailable_ = false;
    RecordingCameraOptions options_;
    std::unique_ptr<RecordingCameraBubblePanel> panel_;
    RecordingCameraStage stage_ = RecordingCameraStage::recording;
    std::shared_ptr<CameraCapture> capture_;
    std::unique_ptr<RecordingCameraRenderer> renderer_;
    std::optional<CaptureDevice> activeDevice_;
    std::optional<RecordingCameraQuality> openedQuality_;
    QRectF regionRect_;
    bool isPaused_ = false;

    std::optional<CameraProbe> probe_;
    bool probing_ = false;
    bool askedCameras_ = false;
    // A prepare found the camera's answer missing: log once it is in, if still unusable.
    bool unavailableLogPending_ = false;
    // Each capture's number: a failure reported late by an earlier one is ignored.
    quint64 captureNumber_ = 0;
    // Work queued from other threads runs only while this is alive.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // Parent of the camera answer's watcher.
    QObject receiver_;
};
