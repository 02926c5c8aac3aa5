#pragma once
#include <QFuture>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QObject;

// A microphone or camera as the settings store it (id) and show it (name).
struct CaptureDevice {
    QString id;
    QString name;
    bool operator==(const CaptureDevice&) const = default;
};

// The sound inputs and cameras of the system. Every call asks the system afresh and may
// block for a while (a sound server that does not answer costs seconds), so callers on
// the main thread read the lists through readLists.
class CaptureDevices {
public:
    struct Lists {
        QList<CaptureDevice> microphones;
        QList<CaptureDevice> cameras;
        bool operator==(const Lists&) const = default;
    };

    virtual ~CaptureDevices() = default;
    // Sound inputs in the sound server's order; outputs' monitors are no microphones.
    virtual QList<CaptureDevice> microphones() const = 0;
    // Video capture devices in the order of their device nodes.
    virtual QList<CaptureDevice> cameras() const = 0;
    // Whether the camera with that id (any camera when the id is empty) can be opened
    // for capture now.
    virtual bool prepareCamera(const QString& id) const = 0;

    // Reads both lists on a worker thread and hands them to `apply` on the thread of
    // `context`; nothing is applied once `context` is gone. The devices object is kept
    // alive until the worker is done.
    static void readLists(std::shared_ptr<const CaptureDevices> devices, QObject* context,
                          std::function<void(const Lists&)> apply);
    // Runs prepareCamera on a worker thread.
    static QFuture<bool> prepareCameraAsync(std::shared_ptr<const CaptureDevices> devices, const QString& id);

    // The camera a stored choice opens: the stored camera when it is listed, else the first
    // one; none without cameras. A stored id never names anything unlisted.
    static std::optional<CaptureDevice> chosenCamera(const QList<CaptureDevice>& cameras,
                                                     const std::optional<QString>& storedID);
    // Whether the chosen camera opens. Every place that asks whether the camera can be used
    // asks this, so they all test the same device. Blocks like prepareCamera.
    static bool prepareChosenCamera(const CaptureDevices& devices, const std::optional<QString>& storedID);
    static QFuture<bool> prepareChosenCameraAsync(std::shared_ptr<const CaptureDevices> devices,
                                                  std::optional<QString> storedID);
};
