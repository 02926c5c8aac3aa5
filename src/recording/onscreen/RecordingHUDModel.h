#pragma once
// What the heads-up bar of a running recording shows: elapsed time, pause, drawing, effects
// and camera states, the session's smoothed audio level, and the constants of the recording.
// The recording session writes the fields; the bar repaints on `changed`. Main thread.
#include "shared/recording/RecordingFormat.h"

#include <QObject>
#include <QString>
#include <optional>

class RecordingHUDModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(double elapsed READ elapsed WRITE setElapsed NOTIFY changed)
    Q_PROPERTY(bool isPaused READ isPaused WRITE setPaused NOTIFY changed)
    Q_PROPERTY(bool isAnnotating READ isAnnotating WRITE setAnnotating NOTIFY changed)
    Q_PROPERTY(bool isAnnotateAvailable READ isAnnotateAvailable WRITE setAnnotateAvailable NOTIFY changed)
    Q_PROPERTY(bool isEffectsOn READ isEffectsOn WRITE setEffectsOn NOTIFY changed)
    Q_PROPERTY(bool isCameraOn READ isCameraOn WRITE setCameraOn NOTIFY changed)
    Q_PROPERTY(double audioLevel READ audioLevel WRITE setAudioLevel NOTIFY changed)
public:
    // The camera shows as on only when it is asked for and available.
    RecordingHUDModel(RecordingFormat format, std::optional<QString> stopShortcutHint, bool showsAudioMeter,
                      std::optional<QString> annotateHoldSymbol, bool cameraAvailable, bool cameraOn,
                      QObject* parent = nullptr);

    double elapsed() const { return elapsed_; }
    bool isPaused() const { return isPaused_; }
    bool isAnnotating() const { return isAnnotating_; }
    bool isAnnotateAvailable() const { return isAnnotateAvailable_; }
    bool isEffectsOn() const { return isEffectsOn_; }
    bool isCameraOn() const { return isCameraOn_; }
    double audioLevel() const { return audioLevel_; }

    void setElapsed(double seconds);
    // Pausing also drops the level to 0.
    void setPaused(bool paused);
    void setAnnotating(bool annotating);
    void setAnnotateAvailable(bool available);
    void setEffectsOn(bool on);
    void setCameraOn(bool on);
    // The level as the session smooths it (0 to 1), shown as given.
    void setAudioLevel(double level);

    RecordingFormat format() const { return format_; }
    bool showsAudioMeter() const { return showsAudioMeter_; }
    const std::optional<QString>& stopShortcutHint() const { return stopShortcutHint_; }
    const std::optional<QString>& annotateHoldSymbol() const { return annotateHoldSymbol_; }
    bool cameraAvailable() const { return cameraAvailable_; }

    QString annotateCaption() const;
    QString cameraCaption() const;
    QString stopCaption() const;
    QString pauseCaption() const;
    QString elapsedText() const;

signals:
    void changed();

private:
    template <typename T> void assign(T& field, T value);

    double elapsed_ = 0;
    bool isPaused_ = false;
    bool isAnnotating_ = false;
    bool isAnnotateAvailable_ = true;
    bool isEffectsOn_ = false;
    bool isCameraOn_;
    double audioLevel_ = 0;
    const RecordingFormat format_;
    const bool showsAudioMeter_;
    const std::optional<QString> stopShortcutHint_;
    const std::optional<QString> annotateHoldSymbol_;
    const bool cameraAvailable_;
};
