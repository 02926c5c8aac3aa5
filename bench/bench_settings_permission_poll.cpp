// One poll of the permission states as the settings window makes it: the snapshot runs
// on the worker queue and arrives on the main thread. The figure is the main thread's
// time spent on the poll (the request and every event it handled until the result was
// in), against taking the same snapshot on the main thread.
// Runs under the X server in DISPLAY, or starts a private Xvfb when there is none.
#include "BenchSmoke.h"
#include "BenchWindowTiming.h"
#include "BenchXServer.h"
#include "app/settings/PermissionSnapshots.h"
#include "platform/Platform.h"
#include "platform/loader/PlatformLoader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Adds up the time the main thread spends handling events while `timing` is set.
class TimedApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool timing = false;
    qint64 busyNanoseconds = 0;

    bool notify(QObject* receiver, QEvent* event) override {
        if (!timing)
            return QApplication::notify(receiver, event);
        QElapsedTimer clock;
        clock.start();
        const bool handled = QApplication::notify(receiver, event);
        busyNanoseconds += clock.nsecsElapsed();
        return handled;
    }
};

} // namespace

int main(int argc, char** argv) {
    BenchXServer server;
    qputenv("QT_QPA_PLATFORM", "xcb");
    TimedApplication app(argc, argv);
    PlatformLoader::Options options;
    options.logChoices = false;
    const Platform::Installation platform(PlatformLoader::load(PlatformLoader::requestedSet(), options));

    PermissionSnapshots snapshots;
    int missing = 0;
    bool arrived = false;
    // What the about page does with a result: counts what is missing for its badge.
    QObject::connect(
        &snapshots, &PermissionSnapshots::ready, &app, [&](const QList<SystemPermissions::Row>& rows) {
            missing = int(std::count_if(rows.begin(), rows.end(),
                                        [](const SystemPermissions::Row& row) { return !row.isGranted; }));
            arrived = true;
        });
    QTimer tick;
    tick.start(100);

    const int polls = benchSize(25, 2);
    std::vector<double> stalls, synchronous, roundTrips;
    for (int poll = 0; poll < polls + 1; ++poll) {
        arrived = false;
        app.busyNanoseconds = 0;
        QElapsedTimer clock;
        clock.start();
        app.timing = true;
        QElapsedTimer requesting;
        requesting.start();
        snapshots.request();
        app.busyNanoseconds += requesting.nsecsElapsed();
        // Waiting in the event loop is no stall: only the handling of each event is timed.
        while (!arrived) {
            if (clock.elapsed() > 20000) {
                std::fputs("bench_settings_permission_poll: no snapshot within 20 s\n", stderr);
                return 1;
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        app.timing = false;
        const double roundTrip = clock.nsecsElapsed() / 1e6;

        clock.restart();
        const QList<SystemPermissions::Row> rows = SystemPermissions::snapshot();
        const double direct = clock.nsecsElapsed() / 1e6;
        if (rows.size() != snapshots.latest().size())
            std::fputs("bench_settings_permission_poll: the two ways listed different permissions\n", stderr);
        // The first poll starts the worker and the session connections: left out.
        if (poll == 0)
            continue;
        stalls.push_back(app.busyNanoseconds / 1e6);
        roundTrips.push_back(roundTrip);
        synchronous.push_back(direct);
    }
    const double ours = percentile(stalls, 0.5);
    const double reference = percentile(synchronous, 0.5);
    std::printf("bench settings-permission-poll: ours %.3f ms, synchronous-snapshot %.3f ms, speed-up %.0fx "
                "(main-thread stall per poll, median of %zu; p95 %.3f ms; result after %.1f ms; %d missing; "
                "goal at most 2 ms)\n",
                ours, reference, reference / std::max(ours, 1e-6), stalls.size(), percentile(stalls, 0.95),
                percentile(roundTrips, 0.5), missing);
    return 0;
}
