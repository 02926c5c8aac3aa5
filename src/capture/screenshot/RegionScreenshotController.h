#pragma once
#include "capture/screenshot/RegionScreenshotFreezer.h"
#include "capture/screenshot/RegionScreenshotPresenter.h"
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

// Runs one region capture session at a time: freezes the displays, puts one selection
// overlay on every screen, and reports exactly one outcome to the caller. Main thread.
//
// X11 cannot keep our own windows out of our own grabs, so an overlay window is mapped
// only once its display is frozen (a display that never freezes never shows), window
// images taken while overlays are up come only from the windows' own pixmaps, and our
// chrome that must stay out of captures is hidden until the displays have landed.
//
// Two parts with their own state do the work: RegionScreenshotFreezer freezes the displays
// and grabs windows, RegionScreenshotPresenter presents the overlays and carries the session's
// one report, which this controller hands to the entry's handler or, for what the entry did
// not ask for, to the outlet set at wiring.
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
    static constexpr int earlyFreezeDeadlineMilliseconds =
        RegionScreenshotFreezer::earlyFreezeDeadlineMilliseconds;
    // Focus comes at the latest this long after the overlays went up.
    static constexpr double focusFallbackSeconds = RegionScreenshotPresenter::focusFallbackSeconds;
    // Another program's grab (an open menu) is tried again this often, for this long.
    static constexpr double grabRetrySeconds = RegionScreenshotPresenter::grabRetrySeconds;
    static constexpr double grabRetryLimitSeconds = RegionScreenshotPresenter::grabRetryLimitSeconds;
    static constexpr double failureToastSeconds = RegionScreenshotPresenter::failureToastSeconds;
    // The main loop is woken and watched this long after a session starts.
    static constexpr double wakeupSeconds = RegionScreenshotFreezer::wakeupSeconds;
    static constexpr double wakeupIntervalSeconds = RegionScreenshotFreezer::wakeupIntervalSeconds;

    // The context's services (window list, focus grab, sounds, screens) and scheduler serve
    // the sessions and the overlays they put up.
    RegionScreenshotController(const CaptureContext& context, std::unique_ptr<DisplayCapturing> capturer,
                               QObject* parent = nullptr);
    ~RegionScreenshotController() override;

    // --- Entries: each starts a session unless one runs (then nothing is called) ---
    void capture(ResultHandler onResult);
    // The session's annotation result is dropped.
    void captureText(TextHandler onText);
    // An annotation result of this session goes to the report outlet.
    void pickRecordingTarget(RecordStartHandler onStart);
    void pickScrollRegion(RegionHandler onPicked);
    void translateRegion(TranslateHandler onImage);
    // The display under the pointer as a copied capture, with no overlay; runs beside a session.
    void captureFullScreen(ResultHandler onResult);

    // --- Where reports go that the session's caller did not ask for; set once at wiring ---
    // A region armed for recording, scrolling or translation in a session not started for
    // it, a switch to text capture, audio or presentation, and the annotation result of a
    // session picking a recording target.
    using ReportOutlet = std::function<void(const RegionScreenshotReport::Any&)>;
    void setReportOutlet(ReportOutlet outlet) { outlet_ = std::move(outlet); }

    // --- State ---
    bool isRunning() const { return presenter_->isRunning(); }
    // The overlay windows, in screen order (only the annotated one once annotation began).
    QList<OverlayWindow*> windows() const { return presenter_->windows(); }
    // The overlay of each display that has an identifier (gone views are left out).
    QHash<quint32, ScreenshotOverlayView*> overlaysByDisplay() const {
        return presenter_->overlaysByDisplay();
    }
    bool sessionFinished() const { return presenter_->sessionFinished(); }
    int sessionGeneration() const { return presenter_->sessionGeneration(); }
    // The window holding focus and grabs; none before the first frozen display.
    OverlayWindow* focusedWindow() const { return presenter_->focusedWindow(); }
    DisplayCapturing& capturer() const { return freezer_->capturer(); }

    // --- Window operations of the session ---
    // Closes every overlay and everything shown with them; harmless when idle.
    void dismiss() { presenter_->dismiss(); }
    // Makes ahead, once the program has started, the hidden window of each screen the first
    // session will show, its buffer already written once; nothing while a session runs.
    void prepareWindows() { presenter_->prepareWindows(); }
    // Keeps only this overlay window (the one being annotated); the others close.
    void keepOnly(OverlayWindow* window) { presenter_->keepOnly(window); }
    // Gives focus and grabs to the frozen overlay under the pointer, else the first frozen one.
    void grantFocus() { presenter_->grantFocus(); }
    // Focus follows the pointer onto frozen overlays; hover and element mode follow the
    // pointer and Ctrl on overlays still selecting.
    void routeCursorAcrossScreens(Qt::KeyboardModifiers modifiers) {
        presenter_->routeCursorAcrossScreens(modifiers);
    }
    void attachEarlyCapture(const CapturedDisplay& capture) { presenter_->attachEarlyCapture(capture); }
    void attachCaptures(const QList<CapturedDisplay>& captures) { presenter_->attachCaptures(captures); }
    void applyPreCaptured(const PreCapturedWindows& windows) { presenter_->applyPreCaptured(windows); }

    // The floating panels and the topmost window of other programs, grabbed from their
    // own pixmaps, the panels trimmed. Any thread.
    static PreCapturedWindows preGrabWindows(WindowServer& server, const QList<WindowListEntry>& list,
                                             qint64 ownPID, const QList<QRectF>& displays) {
        return RegionScreenshotFreezer::preGrabWindows(server, list, ownPID, displays);
    }

private:
    struct Handlers {
        ResultHandler onResult;
        TextHandler onText;
        RecordStartHandler onRecordStart;
        RegionHandler onScrollRegion;
        TranslateHandler onTranslateRegion;
    };

    void begin(Mode mode, Handlers handlers);
    // The one channel a session's report leaves through: the entry's handler for what it
    // asked, the report outlet for the rest.
    void deliver(const Handlers& handlers, const RegionScreenshotReport::Any& report);

    const CaptureContext context_;
    ReportOutlet outlet_;
    // The presenter goes first: its overlays close before the chrome the freezer holds back
    // comes back.
    std::unique_ptr<RegionScreenshotFreezer> freezer_;
    std::unique_ptr<RegionScreenshotPresenter> presenter_;
};
