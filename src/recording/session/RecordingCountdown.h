#pragma once
// A countdown of whole seconds before a capture or recording begins: a round dark disc
// centred on the area shows the seconds left, one less each second, and closes when the
// count reaches 0, calling the completion once the screen beneath the disc has repainted
// (a capture that starts then does not see it). A countdown that is destroyed or cancelled
// never completes, and its disc goes at once.
#include "platform/Scheduler.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>

class CaptureChromeRegistry;
class QWidget;
class Screens;
class WindowServer;

class RecordingCountdown {
public:
    // The panel's side and the disc's diameter, in points.
    static constexpr double panelSide = 152;
    static constexpr double discDiameter = 96;
    static constexpr double digitPointSize = 44;

    // At least one second. Ticks on the scheduler, places the disc on the screens and waits
    // for the repaint beneath it on the window server; all three outlive the countdown.
    RecordingCountdown(Scheduler& scheduler, Screens& screens, WindowServer& windowServer,
                       CaptureChromeRegistry& chrome, int seconds);
    virtual ~RecordingCountdown();
    RecordingCountdown(const RecordingCountdown&) = delete;
    RecordingCountdown& operator=(const RecordingCountdown&) = delete;

    // Shows the disc centred on the area (global screen coordinates) and counts down once a
    // second; calls the completion once at 0, after the disc has gone from the screen.
    virtual void run(const QRectF& area, std::function<void()> completion);
    // Stops counting and closes the disc; the completion is never called.
    virtual void cancel();

    int seconds() const { return seconds_; }
    int remaining() const { return remaining_; }
    const QRectF& area() const { return area_; }
    bool isRunning() const { return tick_.isValid() && !tick_.isCancelled(); }
    // The disc's panel while it shows, else none.
    QWidget* panel() const;
    // What the disc shows: the seconds left, in decimal.
    QString labelText() const { return label_; }
    // The panel's frame for an area, in global screen coordinates.
    static QRectF panelFrame(const QRectF& area);

private:
    void step();
    void closePanel();

    int seconds_;
    int remaining_;
    QRectF area_;
    QString label_;
    std::function<void()> completion_;
    Scheduler& scheduler_;
    Screens& screens_;
    CaptureChromeRegistry& chrome_;
    WindowServer& windowServer_;
    ScheduledWork tick_;
    // Lets a pending repaint wait know that the countdown is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    QPointer<QWidget> panel_;
};
