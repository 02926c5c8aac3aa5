#pragma once
#include <QObject>

// Reports when the machine wakes from sleep.
class SleepWatcher : public QObject {
    Q_OBJECT
public:
    ~SleepWatcher() override = default;

signals:
    void woke();
};
