#pragma once
#include "shared/ui/CaptureProcessVisibility.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class WindowServer;

// Our panels that stay out of our own display grabs. X11 cannot hide a window from
// another program's capture, so the registry hides them around our own grab: they
// are hidden, the grab waits until the windows beneath have repainted (bounded by a
// short timeout), and they come back afterwards. Main thread; the composition root
// makes the one registry and hands it to every feature that shows or grabs.
class CaptureChromeRegistry {
public:
    CaptureChromeRegistry() = default;
    CaptureChromeRegistry(const CaptureChromeRegistry&) = delete;
    CaptureChromeRegistry& operator=(const CaptureChromeRegistry&) = delete;

    // Longest wait for the repaint beneath hidden panels.
    static constexpr double repaintTimeoutSeconds = 0.15;

    // A window of the capture chrome (panel, card, toast, sticker) with its sharing type.
    void add(QWidget* window,
             WindowSharingType sharing = CaptureProcessVisibility::settledChromeSharingType());
    void remove(QWidget* window);
    bool contains(const QWidget* window) const;
    // The registered windows on screen now that must not show in our grabs.
    QList<QWidget*> visibleHiddenFromCapture() const;

    // Hides those windows, waits for the repaint, runs the grab and shows them again.
    void withChromeHidden(WindowServer& server, const std::function<void()>& grab);

private:
    struct Entry {
        QPointer<QWidget> window;
        WindowSharingType sharing;
    };
    QList<Entry> entries_;
};
