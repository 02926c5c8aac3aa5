#include "capture/screenshot/RunLoopStallProbe.h"

#include "platform/Scheduler.h"
#include "screen/ScreenshotDiagnostics.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <functional>
#include <memory>

namespace {

// The main dispatcher's two signals are the only loop activities Qt reports: aboutToBlock
// before the loop waits, awake after it returns from waiting. One connection each: a second
// connection to the same signal runs straight after the first with no work between them,
// so it would add nothing but a zero gap and hide which stage a stall followed.
const QString beforeWaiting = QStringLiteral("beforeWaiting@0");
const QString afterWaiting = QStringLiteral("afterWaiting@0");
constexpr double stallSeconds = 0.1;

// A loop woken by a timer or a socket says nothing until the work is done: the glib
// dispatcher emits awake only after the handler returned, so a busy handler would read as
// part of the wait. The first event delivered after the loop went to wait is its wake-up.
class WakeWatch final : public QObject {
public:
    std::function<void()> onEvent;

protected:
    bool eventFilter(QObject*, QEvent*) override {
        if (onEvent)
            onEvent();
        return false;
    }
};

struct ProbeState {
    QList<QMetaObject::Connection> connections;
    std::unique_ptr<WakeWatch> wakeWatch;
    ScheduledWork autoDisarm;
    double start = 0;
    double last = 0;
    QString lastStage = QStringLiteral("armed");
};

ProbeState& state() {
    static ProbeState probe;
    return probe;
}

void observe(const QString& stage) {
    ProbeState& probe = state();
    const double now = Platform::scheduler().now();
    const double gap = now - probe.last;
    if (gap > stallSeconds) {
        ScreenshotDiagnostics::log(QStringLiteral("runloop stall: %1ms in %2 → %3 (+%4ms)")
                                       .arg(gap * 1000, 0, 'f', 0)
                                       .arg(probe.lastStage, stage)
                                       .arg((now - probe.start) * 1000, 0, 'f', 0));
    }
    probe.last = now;
    probe.lastStage = stage;
}

// Awake only ends a wait: once the loop is awake, a further report is no new stage, and the
// time since the wake-up goes on counting as busy time until the loop waits again.
void observeWake() {
    if (state().lastStage != afterWaiting)
        observe(afterWaiting);
}

} // namespace

void RunLoopStallProbe::arm(double start, double durationSeconds) {
    disarm();
    ProbeState& probe = state();
    probe.start = start;
    probe.last = Platform::scheduler().now();
    probe.lastStage = QStringLiteral("armed");
    auto* app = QCoreApplication::instance();
    auto* dispatcher = app ? QAbstractEventDispatcher::instance(app->thread()) : nullptr;
    if (!dispatcher)
        return;
    probe.connections.append(QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                              [] { observe(beforeWaiting); }));
    probe.connections.append(
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [] { observeWake(); }));
    probe.wakeWatch = std::make_unique<WakeWatch>();
    probe.wakeWatch->onEvent = [] {
        if (state().lastStage == beforeWaiting)
            observe(afterWaiting);
    };
    app->installEventFilter(probe.wakeWatch.get());
    // Cancelled by disarm, so an earlier arm's timeout never cuts a later watch short.
    probe.autoDisarm = Platform::scheduler().schedule(durationSeconds, [] { disarm(); });
}

void RunLoopStallProbe::disarm() {
    ProbeState& probe = state();
    probe.autoDisarm.cancel();
    probe.autoDisarm = {};
    // A connection whose dispatcher has gone is already broken; disconnecting it is harmless.
    for (const auto& connection : std::as_const(probe.connections))
        QObject::disconnect(connection);
    probe.connections.clear();
    // Destroying the filter takes it off the application.
    probe.wakeWatch.reset();
}

bool RunLoopStallProbe::isArmed() {
    return !state().connections.isEmpty();
}
