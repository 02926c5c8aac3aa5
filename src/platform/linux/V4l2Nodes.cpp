#include "platform/linux/V4l2Nodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <linux/videodev2.h>
#include <optional>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// The capability answer of a capture node; none for anything else.
std::optional<v4l2_capability> queryCapture(const QString& path) {
    FileDescriptor file{::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0)
        return std::nullopt;
    v4l2_capability capability{};
    if (::ioctl(file.fd, VIDIOC_QUERYCAP, &capability) != 0)
        return std::nullopt;
    // A device with several nodes reports the node's own capabilities separately.
    const quint32 caps =
        (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps : capability.capabilities;
    if (!(caps & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE)))
        return std::nullopt;
    return capability;
}

QString fixedText(const __u8* text, std::size_t size) {
    const auto* chars = reinterpret_cast<const char*>(text);
    return QString::fromUtf8(chars, qsizetype(strnlen(chars, size)));
}

int nodeNumber(const QString& name) {
    bool ok = false;
    const int number = name.mid(5).toInt(&ok);
    return ok ? number : std::numeric_limits<int>::max();
}

// Stable names of the nodes: canonical node path -> link name.
QHash<QString, QString> stableNames(const QString& deviceFolder) {
    QHash<QString, QString> names;
    const QDir byId(deviceFolder + QStringLiteral("/v4l/by-id"));
    for (const QFileInfo& link : byId.entryInfoList(QDir::System | QDir::Files, QDir::Name)) {
        const QString target = link.canonicalFilePath();
        if (!target.isEmpty() && !names.contains(target))
            names.insert(target, link.fileName());
    }
    return names;
}

} // namespace

QList<V4l2Nodes::Node> V4l2Nodes::captureNodes(const QString& deviceFolder) {
    QStringList entries =
        QDir(deviceFolder).entryList({QStringLiteral("video*")}, QDir::System | QDir::Files);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QString& a, const QString& b) { return nodeNumber(a) < nodeNumber(b); });
    QList<Node> nodes;
    QHash<QString, QString> names;
    bool namesRead = false;
    for (const QString& entry : entries) {
        const QString path = deviceFolder + '/' + entry;
        const auto capability = queryCapture(path);
        if (!capability)
            continue;
        if (!namesRead) {
            names = stableNames(deviceFolder);
            namesRead = true;
        }
        const QString stable = names.value(QFileInfo(path).canonicalFilePath());
        nodes.append(
            {path, stable.isEmpty() ? fixedText(capability->bus_info, sizeof capability->bus_info) : stable,
             fixedText(capability->card, sizeof capability->card)});
    }
    return nodes;
}
