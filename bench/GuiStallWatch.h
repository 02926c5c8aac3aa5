#pragma once
// How long the GUI thread could not turn its loop while a path ran. A 1 ms timer beats on
// the main loop: the longest gap between beats (and from start and to stop) is the longest
// stall, the work that blocked the loop included, and so also a wait on another program
// or a worker. The most processor time the thread spent in one gap tells its own work from
// the time other programs of a shared machine held the processor. A frame lasts 16 ms: a
// longer stall is a frame the user saw missed. Benches print these; nothing asserts them.
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

class GuiStallWatch {
public:
    static constexpr double frameMs = 16;

    GuiStallWatch() {
        beat_.setInterval(1);
        beat_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&beat_, &QTimer::timeout, [this] { mark(); });
    }
    // Starts watching afresh; the loop must turn for the beats to come.
    void start() {
        clock_.start();
        last_ = 0;
        longest_ = 0;
        lastBusy_ = threadMilliseconds();
        busiest_ = 0;
        beat_.start();
    }
    // A beat by hand: after a call that returns to a loop of its own, so that the gap ends here.
    void mark() {
        const double now = elapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
        const double busy = threadMilliseconds();
        busiest_ = std::max(busiest_, busy - lastBusy_);
        lastBusy_ = busy;
    }
    // Stops watching; the longest stall in milliseconds.
    double stop() {
        mark();
        beat_.stop();
        return longest_;
    }
    double longest() const { return longest_; }
    double busiest() const { return busiest_; }
    // Milliseconds since start.
    double elapsed() const { return double(clock_.nsecsElapsed()) / 1e6; }

    // The GUI thread's processor time so far.
    static double threadMilliseconds() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }

private:
    QTimer beat_;
    QElapsedTimer clock_;
    double last_ = 0;
    double longest_ = 0;
    double lastBusy_ = 0;
    double busiest_ = 0;
};

// One line per path over its runs: "bench <name>-gui-stall: median <m> ms, worst <w> ms
// (busiest turn <cpu> ms cpu)", marked when the worst stall is over a frame.
inline void printGuiStall(const std::string& name, std::vector<double> longestMs,
                          std::vector<double> busiestMs) {
    if (longestMs.empty())
        return;
    std::sort(longestMs.begin(), longestMs.end());
    const double worst = longestMs.back();
    const double busiest = busiestMs.empty() ? 0 : *std::max_element(busiestMs.begin(), busiestMs.end());
    std::printf("bench %s-gui-stall: median %.1f ms, worst %.1f ms (busiest turn %.1f ms cpu)%s\n",
                name.c_str(), longestMs[longestMs.size() / 2], worst, busiest,
                worst > GuiStallWatch::frameMs ? " OVER 16 ms" : "");
    std::fflush(stdout);
}
