#pragma once
#include "platform/CaptureDevices.h"

// Microphones from the PulseAudio server, cameras from the V4L2 device nodes.
class LinuxCaptureDevices final : public CaptureDevices {
public:
    // The folder searched for video devices ("/dev" outside tests).
    explicit LinuxCaptureDevices(QString deviceFolder = QStringLiteral("/dev"));

    QList<CaptureDevice> microphones() const override;
    QList<CaptureDevice> cameras() const override;
    bool prepareCamera(const QString& id) const override;

private:
    QString deviceFolder_;
};
