#pragma once
#include "capture/screenshot/RegionCapturing.h"
#include "screen/CaptureContext.h"

#include <QObject>
#include <memory>

class DisplayCapturing;
class RegionScreenshotFreezer;
class RegionScreenshotPresenter;

// Runs one region capture session at a time: freezes the displays, puts one selection
// overlay on every screen, and hands the session's one report, with the mode it was
// started in, to the receiver set at wiring. Main thread.
//
// X11 cannot keep our own windows out of our own grabs, so an overlay window is mapped
// only once its display is frozen (a display that never freezes never shows), window
// images taken while overlays are up come only from the windows' own pixmaps, and our
// chrome that must stay out of captures is hidden until the displays have landed.
//
// Two parts with their own state do the work: RegionScreenshotFreezer freezes the displays
// and grabs windows, RegionScreenshotPresenter presents the overlays and carries the report.
class RegionScreenshotController final : public QObject, public RegionCapturing {
    Q_OBJECT
public:
    // The context's services (window list, focus grab, sounds, screens) and scheduler serve
    // the sessions and the overlays they put up.
    RegionScreenshotController(const CaptureContext& context, std::unique_ptr<DisplayCapturing> capturer,
                               QObject* parent = nullptr);
    ~RegionScreenshotController() override;

    void start(Mode mode) override;
    void captureFullScreen() override;
    void setReportReceiver(ReportReceiver receiver) override { receiver_ = std::move(receiver); }

    // Makes ahead, once the program has started, the hidden window of each screen the first
    // session will show, its buffer already written once; nothing while a session runs.
    void prepareWindows();

    // The session's overlays, and its freezing and grabbing.
    RegionScreenshotPresenter& presenter() const { return *presenter_; }
    RegionScreenshotFreezer& freezer() const { return *freezer_; }

private:
    const CaptureContext context_;
    ReportReceiver receiver_;
    // The presenter goes first: its overlays close before the chrome the freezer holds back
    // comes back.
    std::unique_ptr<RegionScreenshotFreezer> freezer_;
    std::unique_ptr<RegionScreenshotPresenter> presenter_;
};
