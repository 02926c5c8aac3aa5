#include "platform/fake/FakeCameraSource.h"

#include "platform/linux/GrabCutPersonSegmenter.h"

#include <QImage>
#include <QList>
#include <cmath>
#include <cstring>

namespace {

struct Yuv {
    uchar y, u, v;
};

// BT.601, video range.
Yuv yuvOf(const QColor& colour) {
    const double r = colour.redF(), g = colour.greenF(), b = colour.blueF();
    const auto byte = [](double value) { return uchar(std::clamp(std::lround(value), 0L, 255L)); };
    return {byte(16 + 65.481 * r + 128.553 * g + 24.966 * b), byte(128 - 37.797 * r - 74.203 * g + 112.0 * b),
            byte(128 + 112.0 * r - 93.786 * g - 18.214 * b)};
}

} // namespace

struct FakeCameraSource::Capture final : public CameraCapture {
    std::weak_ptr<State> source;
    FrameHandler onFrame;
    FailureHandler onFailure;
    QSize wanted;
    bool failed = false;
    ~Capture() override;
    void setResolution(QSize size) override;
    QSize resolution() const override;
};

struct FakeCameraSource::State {
    mutable QMutex mutex;
    QHash<QString, CameraAccess> access;
    QString startFailure;
    std::optional<QRectF> face = QRectF(0.35, 0.2, 0.3, 0.3);
    QList<Capture*> running;
    QString lastStartedID;
    QSize lastResolution;
};

FakeCameraSource::Capture::~Capture() {
    if (const auto state = source.lock()) {
        QMutexLocker lock(&state->mutex);
        state->running.removeAll(this);
    }
}

void FakeCameraSource::Capture::setResolution(QSize size) {
    wanted = size;
    if (const auto state = source.lock()) {
        QMutexLocker lock(&state->mutex);
        state->lastResolution = size;
    }
}

QSize FakeCameraSource::Capture::resolution() const {
    return wanted;
}

FakeCameraSource::FakeCameraSource() : state_(std::make_shared<State>()) {}
FakeCameraSource::~FakeCameraSource() = default;

void FakeCameraSource::setAccess(const QString& deviceID, CameraAccess access) {
    QMutexLocker lock(&state_->mutex);
    state_->access.insert(deviceID, access);
}

void FakeCameraSource::setStartFailure(QString reason) {
    QMutexLocker lock(&state_->mutex);
    state_->startFailure = std::move(reason);
}

void FakeCameraSource::setFace(std::optional<QRectF> unitFace) {
    QMutexLocker lock(&state_->mutex);
    state_->face = unitFace;
}

bool FakeCameraSource::deliver(const QVideoFrame& frame) {
    QList<FrameHandler> handlers;
    {
        QMutexLocker lock(&state_->mutex);
        for (Capture* capture : std::as_const(state_->running))
            if (!capture->failed)
                handlers.append(capture->onFrame);
    }
    for (const FrameHandler& handler : handlers)
        handler(frame);
    return !handlers.isEmpty();
}

void FakeCameraSource::failRunning(const QString& reason) {
    QList<FailureHandler> handlers;
    {
        QMutexLocker lock(&state_->mutex);
        for (Capture* capture : std::as_const(state_->running))
            if (!std::exchange(capture->failed, true))
                handlers.append(capture->onFailure);
    }
    for (const FailureHandler& handler : handlers)
        handler(reason);
}

int FakeCameraSource::runningCaptures() const {
    QMutexLocker lock(&state_->mutex);
    return int(state_->running.size());
}

QString FakeCameraSource::lastStartedID() const {
    QMutexLocker lock(&state_->mutex);
    return state_->lastStartedID;
}

QSize FakeCameraSource::lastResolution() const {
    QMutexLocker lock(&state_->mutex);
    return state_->lastResolution;
}

CameraAccess FakeCameraSource::access(const QString& deviceID) const {
    QMutexLocker lock(&state_->mutex);
    return state_->access.value(deviceID, CameraAccess::authorized);
}

std::unique_ptr<CameraCapture> FakeCameraSource::start(const QString& deviceID, QSize resolution,
                                                       FrameHandler onFrame, FailureHandler onFailure) {
    auto capture = std::make_unique<Capture>();
    capture->source = state_;
    capture->onFrame = std::move(onFrame);
    capture->onFailure = std::move(onFailure);
    capture->wanted = resolution;
    QString failure;
    {
        QMutexLocker lock(&state_->mutex);
        state_->lastStartedID = deviceID;
        state_->lastResolution = resolution;
        failure = std::exchange(state_->startFailure, QString());
        state_->running.append(capture.get());
    }
    if (!failure.isEmpty()) {
        capture->failed = true;
        capture->onFailure(failure);
    }
    return capture;
}

std::unique_ptr<PersonSegmenter> FakeCameraSource::makePersonSegmenter() const {
    // The real segmenter with the scripted face in place of the cascade.
    return std::make_unique<GrabCutPersonSegmenter>(
        [state = state_](const QImage& grey) -> std::optional<QRectF> {
            QMutexLocker lock(&state->mutex);
            if (!state->face)
                return std::nullopt;
            const QRectF unit = *state->face;
            return QRectF(unit.x() * grey.width(), unit.y() * grey.height(), unit.width() * grey.width(),
                          unit.height() * grey.height());
        });
}

QVideoFrame FakeCameraSource::frame(QVideoFrameFormat::PixelFormat format, QSize size, QColor colour,
                                    std::optional<QColor> right) {
    QVideoFrameFormat surface(size, format);
    surface.setColorSpace(QVideoFrameFormat::ColorSpace_BT601);
    surface.setColorRange(QVideoFrameFormat::ColorRange_Video);
    QVideoFrame frame(surface);
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    const int width = size.width(), height = size.height();
    const QColor second = right.value_or(colour);
    const auto colourAt = [&](int x) { return x < width / 2 ? colour : second; };
    const auto row = [&](int plane, int y) {
        return frame.bits(plane) + qsizetype(y) * frame.bytesPerLine(plane);
    };
    using F = QVideoFrameFormat;
    switch (format) {
    case F::Format_YUYV:
    case F::Format_UYVY: {
        const bool yFirst = format == F::Format_YUYV;
        for (int y = 0; y < height; ++y) {
            uchar* line = row(0, y);
            for (int x = 0; x + 1 < width; x += 2) {
                const Yuv a = yuvOf(colourAt(x)), b = yuvOf(colourAt(x + 1));
                uchar* pair = line + x * 2;
                if (yFirst) {
                    pair[0] = a.y, pair[1] = uchar((a.u + b.u) / 2), pair[2] = b.y,
                    pair[3] = uchar((a.v + b.v) / 2);
                } else {
                    pair[1] = a.y, pair[0] = uchar((a.u + b.u) / 2), pair[3] = b.y,
                    pair[2] = uchar((a.v + b.v) / 2);
                }
            }
        }
        break;
    }
    case F::Format_NV12:
    case F::Format_YUV420P:
    case F::Format_YV12: {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                row(0, y)[x] = yuvOf(colourAt(x)).y;
        for (int y = 0; y < (height + 1) / 2; ++y)
            for (int x = 0; x < (width + 1) / 2; ++x) {
                const Yuv c = yuvOf(colourAt(x * 2));
                if (format == F::Format_NV12) {
                    row(1, y)[x * 2] = c.u;
                    row(1, y)[x * 2 + 1] = c.v;
                } else {
                    const bool uFirst = format == F::Format_YUV420P;
                    row(uFirst ? 1 : 2, y)[x] = c.u;
                    row(uFirst ? 2 : 1, y)[x] = c.v;
                }
            }
        break;
    }
    case F::Format_Y8:
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                row(0, y)[x] = uchar(qGray(colourAt(x).rgb()));
        break;
    default: {
        // 32-bit RGB: the byte order the format names.
        const bool rgbaOrder = format == F::Format_RGBA8888 || format == F::Format_RGBX8888;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const QColor c = colourAt(x);
                uchar* pixel = row(0, y) + x * 4;
                pixel[0] = uchar(rgbaOrder ? c.red() : c.blue());
                pixel[1] = uchar(c.green());
                pixel[2] = uchar(rgbaOrder ? c.blue() : c.red());
                pixel[3] = 255;
            }
        break;
    }
    }
    frame.unmap();
    return frame;
}

QVideoFrame FakeCameraSource::frameFromImage(const QImage& image) {
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    QVideoFrame frame(QVideoFrameFormat(pixels.size(), QVideoFrameFormat::Format_BGRA8888));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0), pixels.constScanLine(y),
                    size_t(pixels.width()) * 4);
    frame.unmap();
    return frame;
}
