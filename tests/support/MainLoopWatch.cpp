#include "support/MainLoopWatch.h"

MainLoopWatch::MainLoopWatch(int intervalMilliseconds) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(intervalMilliseconds);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        longestGap_ = std::max(longestGap_, sinceLast_.restart());
        ++firings_;
    });
    sinceLast_.start();
    timer_.start();
}

qint64 MainLoopWatch::longestGapMilliseconds() const {
    return std::max(longestGap_, sinceLast_.elapsed());
}
