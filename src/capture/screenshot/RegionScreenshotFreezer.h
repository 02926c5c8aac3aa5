#pragma once
#include "capture/screenshot/RegionScreenshotPresenter.h"
#include "platform/WindowServer.h"
#include "screen/CaptureContext.h"
#include "screen/CapturedDisplay.h"
#include "screen/ScreenshotOverlayMode.h"
#include "screen/WindowImageTrimmer.h"

#include <QHash>
#include <QObject>
#include <functional>
#include <memory>

class CaptureChromeHold;
class DisplayCapturing;

// The windows grabbed off the main thread while the overlays are up.
struct PreCapturedWindows {
    QHash<quint32, QImage> images;
    // Trimmed images of the floating panels among them.
    QHash<quint32, TrimmedWindowImage> trims;
    double grabMS = 0;
    double trimMS = 0;
};

// Freezing the displays and grabbing windows for a region capture session: the paths that
// start one (an open menu frozen at once; otherwise the pointer's display first, the others
// behind the overlays), our chrome kept out of the grabs until the displays have landed, and
// the display under the pointer taken whole. The overlays go up through the presenter, which
// also carries the session's report. Main thread.
class RegionScreenshotFreezer final : public QObject {
    Q_OBJECT
public:
    using Mode = ScreenshotOverlayMode;
    using ReportHandler = RegionScreenshotPresenter::ReportHandler;

    static constexpr int earlyFreezeDeadlineMilliseconds = 80;
    static constexpr double wakeupSeconds = 2.0;
    static constexpr double wakeupIntervalSeconds = 0.02;
    // A session none of whose displays has frozen by then ends with a beep and a toast,
    // so that a grab that never comes back holds no later session.
    static constexpr double landingDeadlineSeconds = 5.0;

    RegionScreenshotFreezer(const CaptureContext& context, std::unique_ptr<DisplayCapturing> capturer,
                            RegionScreenshotPresenter& presenter, QObject* parent = nullptr);
    ~RegionScreenshotFreezer() override;

    // Starts a session unless one runs or is starting; its report goes to `onReport`.
    void begin(Mode mode, ReportHandler onReport);
    // The display under the pointer as a copied capture, with no overlay, reported to
    // `onReport` as one Finished with the display's frame.
    void captureFullScreen(ReportHandler onReport);
    // Our chrome hidden for the session's grabs comes back.
    void restoreChrome();
    DisplayCapturing& capturer() const { return *capturer_; }

    static PreCapturedWindows preGrabWindows(WindowServer& server, const QList<WindowListEntry>& list,
                                             qint64 ownPID, const QList<QRectF>& displays);

private:
    void beginOpenMenuPath(Mode mode, const ReportHandler& onReport, const QList<WindowListEntry>& list);
    void beginNormalPath(Mode mode, const ReportHandler& onReport, const QList<WindowListEntry>& list);
    void grabAndPresent(Mode mode, const ReportHandler& onReport, const QList<WindowListEntry>& list);
    void grabFullScreen(const ReportHandler& onReport, std::shared_ptr<CaptureChromeHold> chrome);
    void landCaptures(const QList<CapturedDisplay>& captures, double freezeStart);
    void scheduleLandingDeadline(int generation);
    void freezeFailed();
    void presentPermissionGuidance();

    const CaptureContext context_;
    std::unique_ptr<DisplayCapturing> capturer_;
    RegionScreenshotPresenter& presenter_;
    std::shared_ptr<CaptureChromeHold> chromeHold_;
    ScheduledWork landingDeadline_;
    // Between hiding the chrome and the grab: no other session begins.
    bool waitingForRepaint_ = false;
};
