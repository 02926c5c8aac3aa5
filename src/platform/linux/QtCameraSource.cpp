#include "platform/linux/QtCameraSource.h"

#include "platform/linux/GrabCutPersonSegmenter.h"
#include "platform/linux/V4l2Nodes.h"

#include <QCamera>
#include <QCameraDevice>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QThread>
#include <QVideoFrame>
#include <QVideoSink>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace {

bool isCompressed(QVideoFrameFormat::PixelFormat format) {
    return format == QVideoFrameFormat::Format_Jpeg || format == QVideoFrameFormat::Format_Invalid;
}

// The state of one capture, shared between its owner and its thread.
struct Shared {
    CameraSource::FrameHandler onFrame;
    CameraSource::FailureHandler onFailure;
    std::atomic<bool> stopped = false;
    std::atomic<bool> failed = false;
    std::mutex mutex;
    QSize resolution;

    void fail(const QString& reason) {
        if (!stopped && !failed.exchange(true))
            onFailure(reason);
    }
};

// Lives on the capture thread: the camera, its session and the sink.
class CameraWorker : public QObject {
public:
    CameraWorker(std::shared_ptr<Shared> shared, QCameraDevice device)
        : shared_(std::move(shared)), device_(std::move(device)) {}

    void open(QSize wanted) {
        camera_ = new QCamera(device_, this);
        session_ = new QMediaCaptureSession(this);
        sink_ = new QVideoSink(this);
        session_->setCamera(camera_);
        session_->setVideoSink(sink_);
        connect(
            sink_, &QVideoSink::videoFrameChanged, this,
            [shared = shared_](const QVideoFrame& frame) {
                if (!shared->stopped && frame.isValid())
                    shared->onFrame(frame);
            },
            Qt::DirectConnection);
        connect(camera_, &QCamera::errorOccurred, this,
                [shared = shared_](QCamera::Error error, const QString& text) {
                    if (error != QCamera::NoError)
                        shared->fail(text.isEmpty() ? QStringLiteral("the camera stopped") : text);
                });
        applyResolution(wanted);
        camera_->start();
    }

    void applyResolution(QSize wanted) {
        const QList<QCameraFormat> formats = device_.videoFormats();
        QList<QtCameraSource::Mode> modes;
        for (const QCameraFormat& format : formats)
            modes.append({format.pixelFormat(), format.resolution(), format.maxFrameRate()});
        const int chosen = QtCameraSource::chooseMode(modes, wanted);
        if (chosen >= 0)
            camera_->setCameraFormat(formats[chosen]);
        std::lock_guard lock(shared_->mutex);
        shared_->resolution = chosen >= 0 ? modes[chosen].resolution : QSize();
    }

    void close() {
        if (camera_)
            camera_->stop();
        delete session_;
        delete camera_;
        delete sink_;
        session_ = nullptr;
        camera_ = nullptr;
        sink_ = nullptr;
    }

private:
    std::shared_ptr<Shared> shared_;
    QCameraDevice device_;
    QCamera* camera_ = nullptr;
    QMediaCaptureSession* session_ = nullptr;
    QVideoSink* sink_ = nullptr;
};

class QtCameraCapture final : public CameraCapture {
public:
    QtCameraCapture(std::shared_ptr<Shared> shared, std::optional<QCameraDevice> device, QSize wanted)
        : shared_(std::move(shared)) {
        thread_.setObjectName(QStringLiteral("app.tovra.recording.camera"));
        thread_.start();
        if (!device) {
            relay_.moveToThread(&thread_);
            QMetaObject::invokeMethod(&relay_,
                                      [shared = shared_] { shared->fail(QStringLiteral("no camera")); });
            return;
        }
        worker_ = new CameraWorker(shared_, *device);
        worker_->moveToThread(&thread_);
        QMetaObject::invokeMethod(worker_, [worker = worker_, wanted] { worker->open(wanted); });
    }

    ~QtCameraCapture() override {
        shared_->stopped = true;
        if (worker_) {
            // The camera's objects belong to its thread: they end there.
            QMetaObject::invokeMethod(
                worker_,
                [worker = worker_] {
                    worker->close();
                    delete worker;
                },
                Qt::BlockingQueuedConnection);
        }
        thread_.quit();
        thread_.wait();
    }

    void setResolution(QSize wanted) override {
        if (worker_)
            QMetaObject::invokeMethod(worker_,
                                      [worker = worker_, wanted] { worker->applyResolution(wanted); });
    }

    QSize resolution() const override {
        std::lock_guard lock(shared_->mutex);
        return shared_->resolution;
    }

private:
    std::shared_ptr<Shared> shared_;
    QThread thread_;
    QObject relay_;
    CameraWorker* worker_ = nullptr;
};

} // namespace

QtCameraSource::QtCameraSource(QString deviceFolder) : deviceFolder_(std::move(deviceFolder)) {}

QString QtCameraSource::nodePath(const QString& deviceID) const {
    const QList<V4l2Nodes::Node> nodes = V4l2Nodes::captureNodes(deviceFolder_);
    for (const V4l2Nodes::Node& node : nodes)
        if (!deviceID.isEmpty() && node.id == deviceID)
            return node.path;
    return nodes.isEmpty() ? QString() : nodes.first().path;
}

CameraAccess QtCameraSource::access(const QString& deviceID) const {
    const QList<V4l2Nodes::Node> nodes = V4l2Nodes::captureNodes(deviceFolder_);
    for (const V4l2Nodes::Node& node : nodes)
        if (deviceID.isEmpty() || node.id == deviceID)
            return CameraAccess::authorized;
    // Listing opens each node: a node that is missing from the list but exists may be
    // one the system refuses to open for us.
    QStringList candidates;
    if (!deviceID.isEmpty()) {
        if (deviceID.contains('/'))
            return CameraAccess::unavailable;
        candidates.append(deviceFolder_ + QStringLiteral("/v4l/by-id/") + deviceID);
    } else {
        for (const QString& entry : QDir(deviceFolder_).entryList({QStringLiteral("video*")}, QDir::System))
            candidates.append(deviceFolder_ + '/' + entry);
    }
    for (const QString& path : candidates) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            continue;
        }
        if (errno == EACCES || errno == EPERM)
            return CameraAccess::denied;
    }
    return CameraAccess::unavailable;
}

std::unique_ptr<CameraCapture> QtCameraSource::start(const QString& deviceID, QSize resolution,
                                                     FrameHandler onFrame, FailureHandler onFailure) {
    auto shared = std::make_shared<Shared>();
    shared->onFrame = std::move(onFrame);
    shared->onFailure = std::move(onFailure);
    std::optional<QCameraDevice> device;
    const QString path = nodePath(deviceID);
    if (!path.isEmpty()) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        for (const QCameraDevice& candidate : QMediaDevices::videoInputs()) {
            const QString id = QString::fromUtf8(candidate.id());
            if (id == path || (!canonical.isEmpty() && QFileInfo(id).canonicalFilePath() == canonical)) {
                device = candidate;
                break;
            }
        }
    }
    return std::make_unique<QtCameraCapture>(std::move(shared), std::move(device), resolution);
}

std::unique_ptr<PersonSegmenter> QtCameraSource::makePersonSegmenter() const {
    return std::make_unique<GrabCutPersonSegmenter>();
}

int QtCameraSource::chooseMode(const QList<Mode>& modes, QSize wanted) {
    if (modes.isEmpty())
        return -1;
    const auto covers = [&](const Mode& mode) {
        return mode.resolution.width() >= wanted.width() && mode.resolution.height() >= wanted.height();
    };
    const auto area = [](const Mode& mode) {
        return qint64(mode.resolution.width()) * mode.resolution.height();
    };
    // Better first: covering, smooth; among covering modes uncompressed, then the
    // smallest; among the others the largest, then uncompressed; then the fastest.
    const auto better = [&](const Mode& a, const Mode& b) {
        if (covers(a) != covers(b))
            return covers(a);
        const bool smoothA = a.maximumFrameRate >= 24, smoothB = b.maximumFrameRate >= 24;
        if (smoothA != smoothB)
            return smoothA;
        const bool rawA = !isCompressed(a.pixelFormat), rawB = !isCompressed(b.pixelFormat);
        if (covers(a)) {
            if (rawA != rawB)
                return rawA;
            if (area(a) != area(b))
                return area(a) < area(b);
        } else {
            if (area(a) != area(b))
                return area(a) > area(b);
            if (rawA != rawB)
                return rawA;
        }
        return a.maximumFrameRate > b.maximumFrameRate;
    };
    int best = 0;
    for (int index = 1; index < modes.size(); ++index)
        if (better(modes[index], modes[best]))
            best = index;
    return best;
}
