#pragma once
#include "capture/screenshot/RegionScreenshotReport.h"
#include "screen/ScreenshotOverlayMode.h"

#include <functional>
#include <optional>

// Starting region capture sessions, and the one receiver of what each of them reports. The
// region controller is the program's; the coordinator starts its sessions through this.
class RegionCapturing {
public:
    using Mode = ScreenshotOverlayMode;
    // A session's one report, with the mode it was started in (the overlay may have switched
    // since); no mode for the display under the pointer taken whole.
    using ReportReceiver =
        std::function<void(const RegionScreenshotReport::Any& report, std::optional<Mode> startedIn)>;

    virtual ~RegionCapturing() = default;
    // Starts a session unless one runs (then nothing more is reported).
    virtual void start(Mode mode) = 0;
    // The display under the pointer as a copied capture, with no overlay; runs beside a
    // session and reports one Finished.
    virtual void captureFullScreen() = 0;
    // Where every report goes; set once at wiring.
    virtual void setReportReceiver(ReportReceiver receiver) = 0;
};
