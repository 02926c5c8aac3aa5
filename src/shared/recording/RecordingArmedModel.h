#pragma once
#include "platform/Platform.h"
#include "shared/recording/RecordingEffect.h"
#include "shared/recording/RecordingFormat.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

struct AppSettings;
class CaptureDevices;

// The choices of the armed recording bar: output format, whether the finished file is
// pinned, frame rates, scale, cursor, countdown, audio sources, camera bubble and cursor
// effects. Loaded from the store when made and written back on every assignment (the same
// value included), so the recording controller, the settings pages and the next bar see
// the same values; it never reloads. Format, pin and effects live under keys of their own;
// the rest are fields of the settings value, saved over a fresh load so that what another
// page changed meanwhile is kept. Main thread only.
class RecordingArmedModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(RecordingFormat format READ format WRITE setFormat NOTIFY formatChanged)
    Q_PROPERTY(bool pinAfterGIF READ pinAfterGIF WRITE setPinAfterGIF NOTIFY pinAfterGIFChanged)
    Q_PROPERTY(int fps READ fps WRITE setFps NOTIFY fpsChanged)
    Q_PROPERTY(int gifFPS READ gifFPS WRITE setGifFPS NOTIFY gifFPSChanged)
    Q_PROPERTY(int scale READ scale WRITE setScale NOTIFY scaleChanged)
    Q_PROPERTY(bool showsCursor READ showsCursor WRITE setShowsCursor NOTIFY showsCursorChanged)
    Q_PROPERTY(int countdown READ countdown WRITE setCountdown NOTIFY countdownChanged)
    Q_PROPERTY(bool systemAudio READ systemAudio WRITE setSystemAudio NOTIFY systemAudioChanged)
    Q_PROPERTY(bool mic READ mic WRITE setMic NOTIFY micChanged)
    Q_PROPERTY(bool camera READ camera WRITE setCamera NOTIFY cameraChanged)
public:
    using Effects = QMap<RecordingEffect, bool>;

    static inline const QString formatKey = QStringLiteral("recording.format");
    static inline const QString pinAfterGIFKey = QStringLiteral("recording.pinAfterGIF");

    // Plays the system's alert sound; tests put their own in.
    static inline std::function<void()> alertSound;

    // One entry per offered effect, each read from its key; every entry is then written back.
    // `devices` are listed in the background to know whether there is a camera at all; without
    // them the camera switch is offered as if there were one.
    explicit RecordingArmedModel(PreferencesStore& defaults = Platform::preferencesStore(),
                                 std::shared_ptr<const CaptureDevices> devices = {},
                                 QObject* parent = nullptr);

    RecordingFormat format() const { return format_; }
    bool pinAfterGIF() const { return pinAfterGIF_; }
    int fps() const { return fps_; }
    int gifFPS() const { return gifFPS_; }
    int scale() const { return scale_; }
    bool showsCursor() const { return showsCursor_; }
    int countdown() const { return countdown_; }
    bool systemAudio() const { return systemAudio_; }
    bool mic() const { return mic_; }
    bool camera() const { return camera_; }
    // False once the list of camera devices came back empty: the camera switch cannot act and
    // says so. True until then.
    bool hasCamera() const { return hasCamera_; }
    const Effects& effects() const { return effects_; }

    void setFormat(RecordingFormat format);
    void setPinAfterGIF(bool pin);
    void setFps(int fps);
    void setGifFPS(int fps);
    void setScale(int scale);
    void setShowsCursor(bool shows);
    void setCountdown(int seconds);
    void setSystemAudio(bool on);
    void setMic(bool on);
    // Saves the setting first. Off reports false at once. On asks whether the chosen camera
    // answers (off the main thread) and then reports true, or plays the alert sound and
    // switches back off, which reports false. Only the latest switch's answer acts.
    void setCamera(bool on);
    // Writes the key of every entry that differs from the one held (a missing one
    // differs), then calls onEffectsChanged.
    void setEffects(const Effects& effects);
    // One entry changed in a copy, assigned as above.
    void setEffect(RecordingEffect effect, bool on);
    // The entry, or off when the dictionary has none.
    bool effect(RecordingEffect effect) const { return effects_.value(effect, false); }

    // Told the camera state after a switch (see setCamera).
    std::function<void(bool)> onCameraChanged;
    // Told after every assignment of the effects, once their keys are written.
    std::function<void()> onEffectsChanged;

    // The diagnostics line of a start from the armed bar, such as
    // "gifPin armed start: format=gif pin=true".
    QString armedStartLogLine() const;

signals:
    void formatChanged(RecordingFormat format);
    void pinAfterGIFChanged(bool pin);
    void fpsChanged(int fps);
    void gifFPSChanged(int fps);
    void scaleChanged(int scale);
    void showsCursorChanged(bool shows);
    void countdownChanged(int seconds);
    void systemAudioChanged(bool on);
    void micChanged(bool on);
    void cameraChanged(bool on);
    void hasCameraChanged(bool has);
    void effectsChanged();

private:
    // Loads the settings value afresh, lets `change` set one field and saves it.
    void saveSetting(const std::function<void(AppSettings&)>& change) const;
    void cameraAnswered(quint64 check, bool usable);

    PreferencesStore& defaults_;
    RecordingFormat format_ = RecordingFormat::mp4;
    bool pinAfterGIF_ = false;
    int fps_ = 30;
    int gifFPS_ = 10;
    int scale_ = 2;
    bool showsCursor_ = true;
    int countdown_ = 3;
    bool systemAudio_ = false;
    bool mic_ = false;
    bool camera_ = false;
    bool hasCamera_ = true;
    // Holds the device listing under way, apart from the camera checks; going, it drops it.
    std::unique_ptr<QObject> deviceLists_;
    Effects effects_;
    // Counts camera switches; an answer acts only for the switch that asked it.
    quint64 cameraCheck_ = 0;
};
