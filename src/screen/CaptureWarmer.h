#pragma once
#include "platform/Scheduler.h"

#include <QObject>
#include <QString>
#include <optional>

class CaptureDisplays;
class PlatformServices;
class PrivacyAccess;
class SleepWatcher;
class WindowServer;

// Keeps the capture path warm: one cheap window-list read at launch, every four
// minutes and on every wake, and every display's grab prepared (with `displays`), so the
// first capture after launch does not pay for setting it up. A slow warm-up is written to
// the capture diagnostics.
class CaptureWarmer : public QObject {
    Q_OBJECT
public:
    static constexpr double timerIntervalSeconds = 240;
    static constexpr double slowThresholdMilliseconds = 200;

    CaptureWarmer(WindowServer& windows, PrivacyAccess& access, SleepWatcher& sleep, Scheduler& scheduler,
                  CaptureDisplays* displays = nullptr);
    // On the backends of the services, which must outlive the warmer.
    explicit CaptureWarmer(PlatformServices& services);
    ~CaptureWarmer() override;

    // Safe to call more than once; only the first call does anything.
    void start();
    bool isRunning() const { return timer_.isValid(); }
    // The diagnostics line of a warm-up that took this long, or none when it was quick.
    static std::optional<QString> slowWarmUpLine(const QString& reason, double elapsedMilliseconds);

signals:
    // A warm-up has ended (tests wait for it).
    void warmedUp(const QString& reason, double elapsedMilliseconds);

private:
    void warm(const QString& reason);

    WindowServer& windows_;
    CaptureDisplays* displays_ = nullptr;
    PrivacyAccess& access_;
    SleepWatcher& sleep_;
    Scheduler& scheduler_;
    ScheduledWork timer_;
    QMetaObject::Connection wakeObserver_;
};
