#pragma once
#include "platform/Platform.h"
#include "shared/recording/RecordingFormat.h"

#include <QObject>
#include <QString>
#include <functional>

// The choices of the armed recording bar: output format, whether a finished GIF is
// pinned, and the camera bubble. Loaded from the store when made and written back on
// every assignment, so the recording controller, the settings pages and the next bar
// see the same values. Format and pin live under their own keys; the camera is a field
// of the settings value. Main thread only.
class RecordingArmedModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(RecordingFormat format READ format WRITE setFormat NOTIFY formatChanged)
    Q_PROPERTY(bool pinAfterGIF READ pinAfterGIF WRITE setPinAfterGIF NOTIFY pinAfterGIFChanged)
    Q_PROPERTY(bool camera READ camera WRITE setCamera NOTIFY cameraChanged)
public:
    static inline const QString formatKey = QStringLiteral("recording.format");
    static inline const QString pinAfterGIFKey = QStringLiteral("recording.pinAfterGIF");

    // Plays the system's alert sound; tests put their own in.
    static inline std::function<void()> alertSound;

    explicit RecordingArmedModel(PreferencesStore& defaults = Platform::preferencesStore(),
                                 QObject* parent = nullptr);

    RecordingFormat format() const { return format_; }
    bool pinAfterGIF() const { return pinAfterGIF_; }
    bool camera() const { return camera_; }

    void setFormat(RecordingFormat format);
    void setPinAfterGIF(bool pin);
    // Saves the setting first. Off reports false at once. On asks whether a camera
    // answers (off the main thread) and then reports true, or plays the alert sound and
    // switches back off, which reports false.
    void setCamera(bool on);

    // Told the camera state after a switch (see setCamera).
    std::function<void(bool)> onCameraChanged;

    // The diagnostics line of a start from the armed bar, such as
    // "gifPin armed start: format=gif pin=true".
    QString armedStartLogLine() const;

signals:
    void formatChanged(RecordingFormat format);
    void pinAfterGIFChanged(bool pin);
    void cameraChanged(bool on);

private:
    void saveCameraSetting() const;
    void cameraAnswered(bool usable);

    PreferencesStore& defaults_;
    RecordingFormat format_ = RecordingFormat::mp4;
    bool pinAfterGIF_ = false;
    bool camera_ = false;
};
