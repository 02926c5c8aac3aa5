#pragma once
#include <QObject>

// What the audio recording panel shows: the time so far, whether it is paused, and the
// input level (0 to 1) its meter shows. Setting it paused also lays the meter to rest.
class AudioHUDModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(double elapsed READ elapsed WRITE setElapsed NOTIFY changed)
    Q_PROPERTY(bool isPaused READ isPaused WRITE setPaused NOTIFY changed)
    Q_PROPERTY(float level READ level WRITE setLevel NOTIFY changed)
public:
    using QObject::QObject;

    double elapsed() const { return elapsed_; }
    bool isPaused() const { return isPaused_; }
    float level() const { return level_; }
    void setElapsed(double seconds);
    void setPaused(bool paused);
    void setLevel(float level);

signals:
    void changed();

private:
    double elapsed_ = 0;
    bool isPaused_ = false;
    float level_ = 0;
};
