#pragma once
#include "platform/GlobalPointerEvents.h"
#include "platform/LocalPointerEvents.h"
#include "platform/linux/QtScreens.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <atomic>
#include <map>
#include <memory>

// How one turn of a smooth-scrolling axis (an XInput 2.1 scroll valuator) reads as a wheel
// event: a change of one increment is one notch, one line; axes finer than 15 units per
// notch (touchpads with a proper driver) report their units as precise pixels, as Qt does.
struct XInputScrollAxis {
    bool vertical = true;
    // Units of the axis per notch; negative for an inverted axis.
    double increment = 1;

    struct Deltas {
        double x = 0;
        double y = 0;
        bool precise = false;
        bool operator==(const Deltas&) const = default;
    };
    // `change` is the axis' travel; it grows downwards (and rightwards), the wheel's deltas
    // upwards (and leftwards).
    Deltas deltas(double change) const;
};

// Desktop-wide pointer events from XInput 2 raw events (motion, buttons 1 to 7, scroll
// valuators) read on an X connection and a thread of their own, so that the toolkit's event
// stream never waits for them; each is handed to the main thread with the pointer's place,
// the modifiers and the window under it, and goes to the global monitors unless one of the
// program's own windows receives it. Local monitors ride an application event filter.
class XInputGlobalPointerEvents final : public QObject, public GlobalPointerEvents {
public:
    // `display` names the X server of the toolkit; a non-empty reason says there is none,
    // and global monitors are then refused.
    XInputGlobalPointerEvents(QByteArray display, QString unavailableReason);
    ~XInputGlobalPointerEvents() override;

    std::unique_ptr<PointerMonitorToken> addGlobalMonitor(quint64 mask, Handler handler) override;
    std::unique_ptr<PointerMonitorToken> addLocalMonitor(quint64 mask, LocalHandler handler) override;
    QString unavailableReason() const override { return reason_; }

    // The events the main thread has taken from the listener, handed out or not: tells a
    // test that the listener has caught up.
    quint64 handledReports() const { return handledReports_; }

    // What the listener saw, in root pixels.
    struct Report {
        PointerEvent::Type type = PointerEvent::Type::mouseMoved;
        int rootX = 0;
        int rootY = 0;
        quint16 state = 0;
        // The innermost window under the pointer that takes pointer input.
        quint32 windowUnderPointer = 0;
        XInputScrollAxis::Deltas scroll;
        quint32 time = 0;
    };

private:
    class Listener;
    struct Monitor {
        quint64 mask = 0;
        Handler handler;
    };

    void updateListening();
    // Main thread: the newest motion, or a scroll event.
    void takeMotion();
    void deliver(const Report& report);
    // Listener thread.
    void postMotion(const Report& report);
    void postScroll(const Report& report);

    QByteArray display_;
    QString reason_;
    QtScreens screens_;
    LocalPointerEvents local_;
    // Shared with the tokens, so a token outliving this source removes nothing.
    std::shared_ptr<std::map<quint64, Monitor>> monitors_ = std::make_shared<std::map<quint64, Monitor>>();
    quint64 nextMonitor_ = 1;
    std::unique_ptr<Listener> listener_;
    quint64 handledReports_ = 0;

    // Moves are many: the listener keeps only the newest and asks the main thread once.
    QMutex motionMutex_;
    Report latestMotion_;
    bool motionFresh_ = false;
    std::atomic<bool> motionQueued_{false};
};
