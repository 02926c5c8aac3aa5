#include "screen/DisplayGrabber.h"

#include "screen/ScreenshotDiagnostics.h"

#include <QElapsedTimer>
#include <QStringList>
#include <thread>

std::optional<DisplayGrabTarget> DisplayGrabber::target(const CaptureScreen& screen) {
    if (!screen.displayID)
        return std::nullopt;
    return DisplayGrabTarget{screen, *screen.displayID, screen.frame.width(), screen.backingScale};
}

QList<DisplayGrabTarget> DisplayGrabber::targets(const CaptureDisplays& displays) {
    QList<DisplayGrabTarget> result;
    for (const CaptureScreen& screen : displays.screens())
        if (auto one = target(screen))
            result.append(*one);
    return result;
}

std::vector<std::optional<CapturedDisplay>> DisplayGrabber::grab(CaptureDisplays& displays,
                                                                 const QList<DisplayGrabTarget>& targets) {
    const qsizetype n = targets.size();
    std::vector<std::optional<CapturedDisplay>> grabbed(static_cast<size_t>(n));
    if (n == 0)
        return grabbed;
    std::vector<double> durations(size_t(n), 0);
    // Each grab writes only its own slot, so the grabbed need no lock.
    auto grabOne = [&](qsizetype i) {
        QElapsedTimer clock;
        clock.start();
        const DisplayGrabTarget& t = targets[i];
        QImage image = displays.grab(t.displayID);
        durations[size_t(i)] = double(clock.nsecsElapsed()) / 1e6;
        if (!image.isNull()) {
            const double scale = t.pointWidth > 0 ? image.width() / t.pointWidth : t.fallbackScale;
            grabbed[size_t(i)] = CapturedDisplay{std::move(image), t.screen, scale};
        }
    };
    std::vector<std::thread> others;
    for (qsizetype i = 1; i < n; ++i)
        others.emplace_back(grabOne, i);
    grabOne(0);
    for (std::thread& thread : others)
        thread.join();
    QStringList items;
    for (qsizetype i = 0; i < n; ++i) {
        items.append(QStringLiteral("%1=%2ms%3")
                         .arg(targets[i].displayID)
                         .arg(qint64(durations[size_t(i)]))
                         .arg(grabbed[size_t(i)] ? QString() : QStringLiteral("(failed)")));
    }
    ScreenshotDiagnostics::log(QStringLiteral("display grab: ") + items.join(u' '));
    return grabbed;
}
