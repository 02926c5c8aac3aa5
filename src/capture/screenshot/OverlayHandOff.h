#pragma once
#include "capture/screenshot/RegionScreenshotReport.h"
#include "editor/session/EditorServices.h"

#include <QImage>
#include <functional>

// What the selection overlay hands on, and what it asks of its session: set once by the
// session before the overlay shows (tests put their own in).
struct OverlayHandOff {
    // The session's outcome, told once by the overlay that ends it; unset, nobody hears it.
    std::function<void(const RegionScreenshotReport::Any&)> report = [](const RegionScreenshotReport::Any&) {
    };
    // Grabs one window's image; the reply may come later, always on the main thread, a
    // null image meaning none. Unset: no grabs on demand.
    std::function<void(quint32, std::function<void(QImage)>)> captureWindowImage;
    // Makes the editor's services; unset, the system's. Tests put fakes in.
    std::function<EditorServices()> editorServices;
};
