#pragma once
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

// Shows that the main thread's event loop keeps turning: a short timer on the main
// thread records the longest time between two of its firings while the watch runs.
class MainLoopWatch {
public:
    explicit MainLoopWatch(int intervalMilliseconds = 5);

    // The longest gap between two firings (or since the start) so far.
    qint64 longestGapMilliseconds() const;
    int firings() const { return firings_; }
    // When the longest gap ended, in milliseconds since the watch started.
    qint64 longestGapEndedAtMilliseconds() const { return longestGapEndedAt_; }
    // A description for failure messages.
    QString describe() const;

private:
    QTimer timer_;
    QElapsedTimer sinceLast_;
    QElapsedTimer sinceStart_;
    qint64 longestGap_ = 0;
    qint64 longestGapEndedAt_ = 0;
    int firings_ = 0;
};
