#include "support/MainLoopWatch.h"

MainLoopWatch::MainLoopWatch(int intervalMilliseconds) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(intervalMilliseconds);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        const qint64 gap = sinceLast_.restart();
        if (gap > longestGap_) {
            longestGap_ = gap;
            longestGapEndedAt_ = sinceStart_.elapsed();
        }
        ++firings_;
    });
    sinceLast_.start();
    sinceStart_.start();
    timer_.start();
}

qint64 MainLoopWatch::longestGapMilliseconds() const {
    return std::max(longestGap_, sinceLast_.elapsed());
}

QString MainLoopWatch::describe() const {
    return QStringLiteral("longest gap %1 ms, ended %2 ms after the start, %3 firings")
        .arg(longestGapMilliseconds())
        .arg(longestGapEndedAt_)
        .arg(firings_);
}
