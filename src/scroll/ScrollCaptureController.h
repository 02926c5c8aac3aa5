#pragma once
// One scrolling-capture session at a time: streams the picked region, stitches every new
// frame into one long image while the user scrolls, shows a frame around the region, a
// heads-up bar and a live preview, and hands the PNG to its caller when the user finishes
// (Return, keypad Enter or the bar's finish button) or nothing when they cancel (Escape).
#include "scroll/ScrollStitcherResult.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

class KeyboardMonitorToken;

class AccessibilityTree;
class AnnotationTooltip;
class CaptureChromeRegistry;
class CaptureDisplays;
class Clock;
class GlobalKeyboardEvents;
class PlatformServices;
class PreferencesStore;
class PrivacyAccess;
class Scheduler;
class ScreenStreams;
class Screens;
class ScrollCaptureBarModel;
class ScrollWheelEvents;
class SystemLog;
class WindowServer;

class ScrollCaptureController {
public:
    // The stitched PNG (none when nothing was captured), its pixels per point, and
    // whether the user cancelled.
    using ResultHandler = std::function<void(std::optional<QByteArray> png, double scale, bool canceled)>;

    struct Services {
        ScreenStreams& streams;
        CaptureDisplays& displays;
        Clock& clock;
        SystemLog& log;
        Screens& screens;
        Scheduler& scheduler;
        PreferencesStore& preferences;
        ScrollWheelEvents& wheel;
        WindowServer& windows;
        GlobalKeyboardEvents& keyboard;
        AccessibilityTree& accessibility;
        PrivacyAccess& privacy;
        // Our panels kept out of our own grabs.
        CaptureChromeRegistry& chrome;
        // Whether this build may post synthetic events (the direct channel).
        bool directChannel = true;
        qint64 ownPID = 0;
        // The help text of the bar's buttons; none shows nothing.
        AnnotationTooltip* tooltip = nullptr;

        static Services over(PlatformServices& services, CaptureChromeRegistry& chrome,
                             AnnotationTooltip* tooltip);
    };

    // Limits of a session.
    static constexpr double initialInterval = 1.0 / 24.0;
    static constexpr double previewRefreshInterval = 0.1;
    static constexpr int lostShow = 6;
    static constexpr int lostMax = 30;
    static constexpr int bottomIdleTicks = 15;
    static constexpr double maxPoints = 40000;
    static constexpr int rowsPerBand = 256;
    // Scale reported when no grabber could be made for the region.
    static constexpr double fallbackScale = 2.0;

    static constexpr const char* autoScrollKey = "scrollCaptureAutoScroll";
    static constexpr const char* forcePointerWarpKey = "scrollCaptureForcePointerWarp";

    // Takes the keys that end a session (Return, keypad Enter, Escape) system-wide for as long
    // as the token lives, so they reach only us; `onPress` gets the pressed key's code. None
    // where they cannot be taken.
    using KeyHold =
        std::function<std::unique_ptr<KeyboardMonitorToken>(std::function<void(quint32 keyCode)> onPress)>;

    explicit ScrollCaptureController(Services services);
    virtual ~ScrollCaptureController();
    ScrollCaptureController(const ScrollCaptureController&) = delete;
    ScrollCaptureController& operator=(const ScrollCaptureController&) = delete;

    // Captures the region (global screen coordinates, y upwards) of the window while it
    // scrolls. `onResult` is called exactly once, on the main thread; a call while a session
    // runs is ignored and its `onResult` never called.
    virtual void start(const QRectF& screenRect, std::optional<quint32> windowID, ResultHandler onResult);
    // Ends the running session: true delivers the image, false cancels. Nothing without one.
    void finish(bool deliver);
    // Scrolling by hand, or by synthetic wheel events, in the running session.
    void switchToManual();
    void switchToAuto();
    // How later sessions take their keys (none: only observed in other programs).
    void setKeyHold(KeyHold hold);

    bool isActive() const;
    ScrollCaptureBarModel& barModel();
    // The process whose view is scrolled, as resolved at the start.
    std::optional<qint64> targetPID() const;
    // One manual tick now, as the timer fires it (tests drive the tick with it too).
    void captureTick();
    // Queues one frame behind every frame queued before; `done` receives its result once it
    // has landed, or none when it did not land in the live session.
    void ingestFrame(const QImage& frame, std::function<void(std::optional<ScrollStitcherResult>)> done = {});
    // Frames queued and not landed yet.
    bool hasFramesInFlight() const;
    // Waits until the frames the stream has handed over so far are taken in.
    void waitForIntake();
    // The chrome of the running session, for tests and galleries.
    QWidget* borderWindow() const;
    QWidget* barWindow() const;
    QWidget* previewWindow() const;

protected:
    // For stand-ins that take sessions elsewhere (tests of the callers): no services.
    ScrollCaptureController();

private:
    struct State;
    struct AutoRun;
    void startAutoLoop();
    void runAutoLoop(std::shared_ptr<AutoRun> run);
    void startTimer();
    void refreshPreview();
    // Tells the stream which of our windows to leave out of the frames.
    void handHiddenWindows();
    void installKeyMonitors();
    void removeKeyMonitors();
    void pumpIngestion();
    void applyLanded(const QImage& frame, const ScrollStitcherResult& result, bool axisChanged);
    void decayLost();
    void setPausedLook(bool paused);

    std::unique_ptr<State> state_;
};
