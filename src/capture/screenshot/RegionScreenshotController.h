#pragma once
#include "editor/session/AnnotationAction.h"
#include "platform/Scheduler.h"
#include "platform/WindowServer.h"
#include "screen/CaptureContext.h"
#include "screen/CapturedDisplay.h"
#include "screen/ScreenshotOverlayMode.h"
#include "screen/WindowImageTrimmer.h"
#include "shared/recording/RecordingFormat.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

class CaptureChromeHold;
class DisplayCapturing;
class OverlayWindow;
class QScreen;
class QWidget;
class ScreenshotOverlayView;

// The windows grabbed off the main thread while the overlays are up.
struct PreCapturedWindows {
    QHash<quint32, QImage> images;
    // Trimmed images of the floating panels among them.
    QHash<quint32, TrimmedWindowImage> trims;
    double grabMS = 0;
    double trimMS = 0;
};

// Runs one region capture session at a time: freezes the displays, puts one selection
// overlay on every screen, and reports exactly one outcome to the caller. Main thread.
//
// X11 cannot keep our own windows out of our own grabs, so an overlay window is mapped
// only once its display is frozen (a display that never freezes never shows), window
// images taken while overlays are up come only from the windows' own pixmaps, and our
// chrome that must stay out of captures is hidden until the displays have landed.
//
// Freezing the displays and grabbing windows live in RegionScreenshotFreezing.cpp,
// presenting the overlays in RegionScreenshotPresenting.cpp.
class RegionScreenshotController final : public QObject {
    Q_OBJECT
public:
    using Mode = ScreenshotOverlayMode;
    using ResultHandler = std::function<void(const AnnotationResult&, std::optional<QRectF>)>;
    using TextHandler = std::function<void(const QString&)>;
    using RecordStartHandler =
        std::function<void(const QRectF&, std::optional<quint32>, RecordingFormat, bool)>;
    using RegionHandler = std::function<void(const QRectF&, std::optional<quint32>)>;
    using TranslateHandler = std::function<void(const QImage&, const QRectF&)>;

    // Longest wait for the pointer's display before the overlays go up.
    static constexpr int earlyFreezeDeadlineMilliseconds = 80;
    // Key focus comes at the latest this long after the overlays went up.
    static constexpr double keyFocusFallbackSeconds = 2.0;
    // Another program's grab (an open menu) is tried again this often, for this long.
    static constexpr double grabRetrySeconds = 0.05;
    static constexpr double grabRetryLimitSeconds = 3.0;
    static constexpr double failureToastSeconds = 1.6;
    // The main loop is woken and watched this long after a session starts.
    static constexpr double wakeupSeconds = 2.0;
    static constexpr double wakeupIntervalSeconds = 0.02;

    // The context's services (window list, focus grab, sounds, screens) and scheduler serve
    // the sessions and the overlays they put up.
    RegionScreenshotController(const CaptureContext& context, std::unique_ptr<DisplayCapturing> capturer,
                               QObject* parent = nullptr);
    ~RegionScreenshotController() override;

    // --- Entries: each starts a session unless one runs (then nothing is called) ---
    void capture(ResultHandler onResult);
    // The session's annotation result is dropped.
    void captureText(TextHandler onText);
    // An annotation result of this session goes to onAnnotationResult.
    void pickRecordingTarget(RecordStartHandler onStart);
    void pickScrollRegion(RegionHandler onPicked);
    void translateRegion(TranslateHandler onImage);
    // The display under the pointer as a copied capture, with no overlay; runs beside a session.
    void captureFullScreen(ResultHandler onResult);

    // --- Where reports go that the session's caller did not ask for; set once at wiring ---
    ResultHandler onAnnotationResult;
    // A region armed for recording in a session that was not started to pick one.
    RecordStartHandler onRecordStartRequested;
    RegionHandler onScrollCaptureRequested;
    TranslateHandler onTranslationCardRequested;
    std::function<void()> onAudioRecordRequested;
    std::function<void()> onPresentationRequested;
    TextHandler onTextCaptureRequested;

    // --- State ---
    bool isRunning() const { return !windows_.isEmpty(); }
    // The overlay windows, in screen order (only the annotated one once annotation began).
    QList<OverlayWindow*> windows() const;
    // The overlay of each display that has an identifier (gone views are left out).
    QHash<quint32, ScreenshotOverlayView*> overlaysByDisplay() const;
    bool sessionFinished() const { return sessionFinished_; }
    int sessionGeneration() const { return sessionGeneration_; }
    // The window holding focus and grabs; none before the first frozen display.
    OverlayWindow* focusedWindow() const;
    DisplayCapturing& capturer() const { return *capturer_; }

    // --- Window operations of the session ---
    // Closes every overlay and everything shown with them; harmless when idle.
    void dismiss();
    // Makes ahead, once the program has started, the hidden window of each screen the first
    // session will show, its buffer already written once; nothing while a session runs.
    void prepareWindows();
    // Keeps only this overlay window (the one being annotated); the others close.
    void keepOnly(OverlayWindow* window);
    // Gives focus and grabs to the frozen overlay under the pointer, else the first frozen one.
    void grantKeyFocus();
    // Focus follows the pointer onto frozen overlays; hover and element mode follow the
    // pointer and Ctrl on overlays still selecting.
    void routeCursorAcrossScreens(Qt::KeyboardModifiers modifiers);
    void attachEarlyCapture(const CapturedDisplay& capture);
    void attachCaptures(const QList<CapturedDisplay>& captures);
    void applyPreCaptured(const PreCapturedWindows& windows);

    // The floating panels and the topmost window of other programs, grabbed from their
    // own pixmaps, the panels trimmed. Any thread.
    static PreCapturedWindows preGrabWindows(WindowServer& server, const QList<WindowListEntry>& list,
                                             qint64 ownPID, const QList<QRectF>& displays);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A failure the person should see, in the short toast every failure of the session uses.
    static void showFailureToast(const QString& text);
    struct Slot {
        QPointer<OverlayWindow> window;
        QPointer<ScreenshotOverlayView> view;
        std::optional<quint32> displayID;
        // Global screen coordinates (points, bottom-left origin).
        QRectF frame;
    };
    struct Handlers {
        ResultHandler onResult;
        TextHandler onText;
        RecordStartHandler onRecordStart;
        RegionHandler onScrollRegion;
        TranslateHandler onTranslateRegion;
    };

    void begin(Mode mode, Handlers handlers);
    void beginOpenMenuPath(Mode mode, const Handlers& handlers, const QList<WindowListEntry>& list);
    void beginNormalPath(Mode mode, const Handlers& handlers, const QList<WindowListEntry>& list);
    // The normal path once our chrome is out of the way.
    void grabAndPresent(Mode mode, const Handlers& handlers, const QList<WindowListEntry>& list);
    void presentOverlays(Mode mode, const QHash<quint32, CapturedDisplay>& preFrozen, bool menuPath,
                         const QHash<quint32, QImage>& preCapturedWindows,
                         const QHash<quint32, TrimmedWindowImage>& preCapturedTrims,
                         const QList<WindowListEntry>& list, const Handlers& handlers);
    void wireReports(ScreenshotOverlayView* view, OverlayWindow* window, const Handlers& handlers);
    void presentPermissionGuidance();
    // The display under the pointer, our chrome hidden by `chrome` until it is in.
    void grabFullScreen(const ResultHandler& onResult, std::shared_ptr<CaptureChromeHold> chrome);
    // Sets the finished flag; false when the session has reported already.
    bool claimReport();
    bool isCurrent(int generation) const;
    // The frozen-image freeze ran its course: attach, or end the session when nothing froze.
    void landCaptures(const QList<CapturedDisplay>& captures, double freezeStart);
    void freezeFailed();

    // Maps the window of a frozen overlay (raised, without focus); none for others.
    void showIfFrozen(Slot& slot);
    void makeKey(OverlayWindow* window);
    void grabsFailed();
    void installCursorRouting();
    void removeCursorRouting();
    // Our chrome hidden for the session's grabs comes back.
    void restoreChrome();

    // Drops the spare windows that no longer fit their screens.
    void pruneSpareWindows();
    // A spare window of `screen` with `content`, else a new one.
    OverlayWindow* overlayWindow(QScreen* screen, ScreenshotOverlayView* content);
    // Hides a session's window; keeps it as its screen's spare when there is none yet.
    void retire(OverlayWindow* window);
    Slot* slotOf(const QWidget* window);
    const Slot* slotContaining(const QPointF& point) const;
    QPointF pointer() const;

    const CaptureContext context_;
    std::unique_ptr<DisplayCapturing> capturer_;
    QList<Slot> windows_;
    // Overlay windows of ended sessions, hidden, at most one a screen: the next session
    // paints into their buffers, whose memory is already the process's, rather than into
    // new ones whose every page costs a fault on the first paint.
    QList<QPointer<OverlayWindow>> spareWindows_;
    QHash<quint32, QPointer<ScreenshotOverlayView>> overlaysByDisplay_;
    bool cursorRouting_ = false;
    bool sessionFinished_ = false;
    int sessionGeneration_ = 0;
    ResultHandler finishSession_;
    QPointer<OverlayWindow> focusedWindow_;
    ScheduledWork keyFallback_;
    ScheduledWork grabRetry_;
    std::optional<double> grabRetryDeadline_;
    std::shared_ptr<CaptureChromeHold> chromeHold_;
    // Between hiding the chrome and the grab: no other session begins.
    bool waitingForRepaint_ = false;
};
