#pragma once
#include "capture/screenshot/RegionScreenshotReport.h"
#include "platform/Scheduler.h"
#include "platform/WindowServer.h"
#include "screen/CaptureContext.h"
#include "screen/CapturedDisplay.h"
#include "screen/ScreenshotOverlayMode.h"
#include "screen/WindowImageTrimmer.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <optional>

class CaptureDisplays;
class OverlayWindow;
class QScreen;
class QWidget;
class ScreenshotOverlayView;
struct PreCapturedWindows;

// The overlays of a region capture session and what it reports: one overlay window on every
// screen, the frozen images and window images attached as they land, focus and grabs, the
// pointer routed across screens, the windows kept between sessions, and the one report of
// each session. Main thread.
class RegionScreenshotPresenter final : public QObject {
    Q_OBJECT
public:
    using Mode = ScreenshotOverlayMode;
    // Where a session's report goes; the session ends (its overlays closed) before it is called.
    using ReportHandler = std::function<void(const RegionScreenshotReport::Any&)>;

    static constexpr double focusFallbackSeconds = 2.0;
    static constexpr double grabRetrySeconds = 0.05;
    static constexpr double grabRetryLimitSeconds = 3.0;
    static constexpr double failureToastSeconds = 1.6;

    // `displays` gives the screens and the pointer; `onClosed` runs whenever the overlays close
    // (the chrome hidden for the grabs comes back).
    RegionScreenshotPresenter(const CaptureContext& context, CaptureDisplays& displays,
                              std::function<void()> onClosed, QObject* parent = nullptr);
    ~RegionScreenshotPresenter() override;

    // Puts one overlay on every screen for a new session, the displays frozen so far in
    // place, and routes its one report to `onReport`.
    void present(Mode mode, const QHash<quint32, CapturedDisplay>& preFrozen, bool menuPath,
                 const QHash<quint32, QImage>& preCapturedWindows,
                 const QHash<quint32, TrimmedWindowImage>& preCapturedTrims,
                 const QList<WindowListEntry>& list, ReportHandler onReport);
    // Ends the session as cancelled (nothing froze, the grabs failed): overlays closed first.
    void cancel();
    // Focus comes at the latest focusFallbackSeconds after the overlays of this
    // session went up.
    void scheduleKeyFocusFallback(int generation);

    bool isRunning() const { return !windows_.isEmpty(); }
    QList<OverlayWindow*> windows() const;
    QHash<quint32, ScreenshotOverlayView*> overlaysByDisplay() const;
    bool anyFrozen() const;
    bool sessionFinished() const { return sessionFinished_; }
    int sessionGeneration() const { return sessionGeneration_; }
    bool isCurrent(int generation) const { return sessionGeneration_ == generation && !sessionFinished_; }
    OverlayWindow* focusedWindow() const;

    void dismiss();
    void prepareWindows();
    void keepOnly(OverlayWindow* window);
    void grantFocus();
    // The frozen overlays come in front again and one takes the keys.
    void raiseAndFocus();
    void routeCursorAcrossScreens(Qt::KeyboardModifiers modifiers);
    void attachEarlyCapture(const CapturedDisplay& capture);
    void attachCaptures(const QList<CapturedDisplay>& captures);
    void applyPreCaptured(const PreCapturedWindows& windows);
    void addPreCapturedImages(const QHash<quint32, QImage>& images);

    // A failure the person should see, in the short toast every failure of the session uses.
    static void showFailureToast(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Slot {
        QPointer<OverlayWindow> window;
        QPointer<ScreenshotOverlayView> view;
        std::optional<quint32> displayID;
        // Global screen coordinates (points, bottom-left origin).
        QRectF frame;
    };

    // Every report: once per session, the overlays closed first, then the handler, so that
    // the handler may start the next session. `before` runs before the overlays close.
    void report(const RegionScreenshotReport::Any& report, ReportHandler handler,
                const std::function<void()>& before = {});
    void wireReports(ScreenshotOverlayView* view, OverlayWindow* window);
    void showIfFrozen(Slot& slot);
    void requestFocus(OverlayWindow* window);
    void grabsFailed();
    void installCursorRouting();
    void removeCursorRouting();
    void pruneSpareWindows();
    OverlayWindow* overlayWindow(QScreen* screen, ScreenshotOverlayView* content);
    void retire(OverlayWindow* window);
    Slot* slotOf(const QWidget* window);
    const Slot* slotContaining(const QPointF& point) const;
    QPointF pointer() const;

    const CaptureContext context_;
    CaptureDisplays& displays_;
    const std::function<void()> onClosed_;
    QList<Slot> windows_;
    // Overlay windows of ended sessions, hidden, at most one a screen: the next session
    // paints into their buffers, whose memory is already the process's, rather than into
    // new ones whose every page costs a fault on the first paint.
    QList<QPointer<OverlayWindow>> spareWindows_;
    QHash<quint32, QPointer<ScreenshotOverlayView>> overlaysByDisplay_;
    bool cursorRouting_ = false;
    bool sessionFinished_ = false;
    int sessionGeneration_ = 0;
    ReportHandler onReport_;
    QPointer<OverlayWindow> focusedWindow_;
    ScheduledWork focusFallback_;
    ScheduledWork grabRetry_;
    std::optional<double> grabRetryDeadline_;
};
