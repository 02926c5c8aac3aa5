#include "platform/linux/LinuxCaptureDevices.h"

#include "platform/linux/PulseSources.h"
#include "platform/linux/V4l2Nodes.h"

LinuxCaptureDevices::LinuxCaptureDevices(QString deviceFolder) : deviceFolder_(std::move(deviceFolder)) {}

QList<CaptureDevice> LinuxCaptureDevices::microphones() const {
    QList<CaptureDevice> devices;
    const auto sources = PulseSources::read();
    if (!sources)
        return devices;
    for (const PulseSources::Source& source : *sources)
        if (!source.isMonitor)
            devices.append({source.name, source.description});
    return devices;
}

QList<CaptureDevice> LinuxCaptureDevices::cameras() const {
    QList<CaptureDevice> devices;
    for (const V4l2Nodes::Node& node : V4l2Nodes::captureNodes(deviceFolder_))
        devices.append({node.id, node.card});
    return devices;
}

bool LinuxCaptureDevices::prepareCamera(const QString& id) const {
    // Listing opens each node read-write and asks its capabilities: a listed node is ready.
    for (const V4l2Nodes::Node& node : V4l2Nodes::captureNodes(deviceFolder_))
        if (id.isEmpty() || node.id == id)
            return true;
    return false;
}
