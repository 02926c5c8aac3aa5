#include "screen/CaptureWarmer.h"

#include "platform/CaptureDisplays.h"
#include "platform/PlatformServices.h"
#include "platform/PrivacyAccess.h"
#include "platform/SleepWatcher.h"
#include "platform/WindowServer.h"
#include "screen/ScreenshotDiagnostics.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

CaptureWarmer::CaptureWarmer(WindowServer& windows, PrivacyAccess& access, SleepWatcher& sleep,
                             Scheduler& scheduler, CaptureDisplays* displays)
    : windows_(windows), displays_(displays), access_(access), sleep_(sleep), scheduler_(scheduler) {}

CaptureWarmer::CaptureWarmer(PlatformServices& services)
    : CaptureWarmer(services.windowServer(), services.privacyAccess(), services.sleepWatcher(),
                    services.scheduler(), &services.captureDisplays()) {}

// The periodic warm-up ends with the warmer that owns it.
CaptureWarmer::~CaptureWarmer() {
    timer_.cancel();
}

void CaptureWarmer::start() {
    // Without a window server there is nothing to keep warm.
    if (!windows_.isAvailable() || timer_.isValid())
        return;
    if (access_.canReadScreen())
        warm(QStringLiteral("launch"));
    // Installed without access too, so warm-ups begin by themselves once it is granted.
    QPointer<CaptureWarmer> self(this);
    timer_ = scheduler_.repeat(timerIntervalSeconds, [self] {
        if (self)
            self->warm(QStringLiteral("periodic"));
    });
    wakeObserver_ = connect(&sleep_, &SleepWatcher::woke, this, [this] { warm(QStringLiteral("wake")); });
}

std::optional<QString> CaptureWarmer::slowWarmUpLine(const QString& reason, double elapsedMilliseconds) {
    if (!(elapsedMilliseconds > slowThresholdMilliseconds))
        return std::nullopt;
    return QStringLiteral("capture warm-up (%1) took %2ms").arg(reason).arg(std::lround(elapsedMilliseconds));
}

void CaptureWarmer::warm(const QString& reason) {
    if (!access_.canReadScreen())
        return;
    WindowServer* windows = &windows_;
    CaptureDisplays* displays = displays_;
    auto* watcher = new QFutureWatcher<double>(this);
    connect(watcher, &QFutureWatcher<double>::finished, this, [this, watcher, reason] {
        const double elapsed = watcher->result();
        watcher->deleteLater();
        if (auto line = slowWarmUpLine(reason, elapsed))
            ScreenshotDiagnostics::log(*line);
        emit warmedUp(reason, elapsed);
    });
    watcher->setFuture(QtConcurrent::run([windows, displays] {
        QElapsedTimer clock;
        clock.start();
        (void)windows->windowList();
        if (displays && displays->isAvailable())
            for (const CaptureScreen& screen : displays->screens())
                if (screen.displayID)
                    displays->prepare(*screen.displayID);
        return double(clock.nsecsElapsed()) / 1e6;
    }));
}
