#pragma once
#include "shared/ui/CaptureProcessVisibility.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class CaptureChromeHold;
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

    // Their window numbers, for grabs that leave windows out rather than unmap them.
    QList<quint32> windowIDsHiddenFromCapture() const;

    // Hides those windows until the hold ends.
    std::shared_ptr<CaptureChromeHold> hide();
    // Hides those windows and calls `grab` once the windows beneath have repainted, without
    // blocking the main loop meanwhile (at once when nothing was hidden). The windows come
    // back when the hold handed to `grab` ends.
    void whenChromeHidden(WindowServer& server, std::function<void(std::shared_ptr<CaptureChromeHold>)> grab);
    // Hides those windows, waits for the repaint, runs the grab and shows them again.
    void withChromeHidden(WindowServer& server, const std::function<void()>& grab);

private:
    struct Entry {
        QPointer<QWidget> window;
        WindowSharingType sharing;
    };
    // What the holds of the moment hid; shared with them so that a hold may outlive us.
    struct Hidden {
        QList<QPointer<QWidget>> windows;
        int holds = 0;
    };
    friend class CaptureChromeHold;
    static void endHold(const std::weak_ptr<Hidden>& hidden);

    QList<Entry> entries_;
    std::shared_ptr<Hidden> hidden_ = std::make_shared<Hidden>();
};

// Keeps the chrome hidden for a grab out of sight while it lives. Grabs may overlap:
// what they hid comes back when the last hold ends. Main thread; a hold that ends on
// another thread hands its end to the main thread.
class CaptureChromeHold {
public:
    ~CaptureChromeHold();
    CaptureChromeHold(const CaptureChromeHold&) = delete;
    CaptureChromeHold& operator=(const CaptureChromeHold&) = delete;
    // Whether this hold hid a window (the grab then waits for the repaint beneath).
    bool hidAny() const { return hidAny_; }
    // Ends the hold now; harmless twice.
    void release();

private:
    friend class CaptureChromeRegistry;
    CaptureChromeHold(std::weak_ptr<CaptureChromeRegistry::Hidden> hidden, bool hidAny)
        : hidden_(std::move(hidden)), hidAny_(hidAny) {}
    std::weak_ptr<CaptureChromeRegistry::Hidden> hidden_;
    bool hidAny_ = false;
    bool released_ = false;
};
