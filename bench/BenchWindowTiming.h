#pragma once
// Timing a window on screen: a watch for its first paint, the wait until that paint has
// gone out to the server, the main thread's processor time, and percentiles.
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

// Notes a paint of a widget and of any widget inside it in its window (of any widget when
// none is named: a window that does not exist yet).
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(QWidget* within = nullptr) : within_(within), anyWidget_(!within) {
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A named widget that has gone (its window closed) sees no more paints.
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            (anyWidget_ ||
             (within_ && (watched == within_ || within_->isAncestorOf(static_cast<QWidget*>(watched))))))
            painted = true;
        return false;
    }

private:
    QPointer<QWidget> within_;
    bool anyWidget_;
};

// Milliseconds on the clock once the watch saw a paint and the pass that painted (its
// flush to the server included) has ended. Ends the bench when nothing paints in 10 s.
inline double untilPainted(const QElapsedTimer& clock, const PaintWatch& watch, const char* bench) {
    // A repeating timer keeps the wait from blocking for good when nothing ever paints.
    QTimer tick;
    tick.start(100);
    QElapsedTimer waited;
    waited.start();
    while (!watch.painted) {
        if (waited.elapsed() > 10000) {
            std::fprintf(stderr, "%s: nothing painted within 10 s\n", bench);
            std::exit(1);
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::processEvents();
    return clock.nsecsElapsed() / 1e6;
}

// The main thread's own processor time, in milliseconds: what the figures cost without
// the waits for a busy machine's other work.
inline double threadCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

inline double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}
