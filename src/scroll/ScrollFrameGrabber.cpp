#include "scroll/ScrollFrameGrabber.h"

#include "platform/CaptureDisplays.h"
#include "platform/Clock.h"
#include "platform/MediaSamples.h"
#include "platform/ScreenStream.h"
#include "platform/SerialQueue.h"
#include "platform/SystemLog.h"

#include <QElapsedTimer>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

bool samePixels(const QImage& a, const QImage& b) {
    if (a.isNull() || b.isNull() || a.size() != b.size() || a.format() != b.format())
        return false;
    if (a.constBits() == b.constBits() && a.bytesPerLine() == b.bytesPerLine())
        return true;
    // A moving picture differs at some of a few hundred spread pixels: no full comparison.
    if (a.depth() == 32) {
        for (int gy = 0; gy < 24; ++gy) {
            const int y = gy * (a.height() - 1) / 23;
            const auto* rowA = reinterpret_cast<const quint32*>(a.constScanLine(y));
            const auto* rowB = reinterpret_cast<const quint32*>(b.constScanLine(y));
            for (int gx = 0; gx < 24; ++gx) {
                const int x = gx * (a.width() - 1) / 23;
                if (rowA[x] != rowB[x])
                    return false;
            }
        }
    }
    const qsizetype rowBytes = qsizetype(a.width()) * (a.depth() / 8);
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(rowBytes)) != 0)
            return false;
    return true;
}

} // namespace

// Carries the deferred flush from the clock's thread to the sample queue while the
// grabber lives.
struct ScrollFrameGrabber::Flusher {
    std::mutex mutex;
    ScrollFrameGrabber* owner = nullptr;
};

ScrollFrameGrabber::ScrollFrameGrabber(Services services)
    : services_(services),
      sampleQueue_(std::make_unique<SerialQueue>(QStringLiteral("app.tovra.scrollcapture.samples"))),
      flusher_(std::make_shared<Flusher>()) {
    flusher_->owner = this;
}

std::unique_ptr<ScrollFrameGrabber>
ScrollFrameGrabber::make(const QRectF& screenRect, std::optional<quint32> windowID, Services services) {
    if (!std::isfinite(screenRect.x()) || !std::isfinite(screenRect.y()) ||
        !std::isfinite(screenRect.width()) || !std::isfinite(screenRect.height()))
        return nullptr;
    const QRectF rect = screenRect.normalized();
    for (const CaptureScreen& screen : services.displays.screens()) {
        // Only the first screen the region meets is tried.
        if (!screen.frame.intersects(rect))
            continue;
        if (!screen.displayID)
            return nullptr;
        const QRectF clipped = screen.frame.intersected(rect);
        if (clipped.width() < minimumRegionPoints || clipped.height() < minimumRegionPoints)
            return nullptr;
        std::unique_ptr<ScrollFrameGrabber> grabber(new ScrollFrameGrabber(services));
        grabber->displayID_ = *screen.displayID;
        grabber->scale_ = screen.backingScale;
        grabber->screenRect_ = clipped;
        // Global space has y upwards from the bottom; the display's own space runs down
        // from its top-left corner.
        const double screenMaxY = screen.frame.y() + screen.frame.height();
        const double clippedMaxY = clipped.y() + clipped.height();
        grabber->sourceRectPoints_ = QRectF(clipped.x() - screen.frame.x(), screenMaxY - clippedMaxY,
                                            clipped.width(), clipped.height());
        grabber->outputWidth_ = int(std::lround(clipped.width() * screen.backingScale));
        grabber->outputHeight_ = int(std::lround(clipped.height() * screen.backingScale));
        grabber->windowID_ = windowID;
        return grabber;
    }
    return nullptr;
}

ScrollFrameGrabber::~ScrollFrameGrabber() {
    {
        std::lock_guard guard(flusher_->mutex);
        flusher_->owner = nullptr;
    }
    stop();
    // Runs what is queued, then ends the queue's thread, while every field still lives.
    sampleQueue_.reset();
}

void ScrollFrameGrabber::prepare() {
    {
        std::lock_guard guard(streamMutex_);
        if (stream_)
            return;
    }
    ScreenStreamConfiguration configuration;
    configuration.source.displayID = displayID_;
    configuration.source.windowID = windowID_;
    configuration.source.sourceRect = sourceRectPoints_;
    configuration.fps = streamFPS;
    configuration.showsCursor = false;
    // A still region costs no grab: such ticks brought no frame anyway.
    configuration.skipsUnchangedTicks = true;
    // Frames are handed on as they come, without a copy: held by the stitcher (up to three),
    // the newest, the one waiting and the last compared, and the one being read.
    configuration.framesInFlight = 10;
    ScreenStreams::Opening opening = services_.streams.start(
        configuration,
        {[this](ScreenFrame frame) { receive(frame); },
         [this](QString reason) {
             services_.log.write(QStringLiteral("[Tovra] scroll capture stream stopped: ") + reason);
         }});
    if (!opening.stream) {
        // A display that is gone leaves the session without frames, silently.
        if (opening.failure != ScreenStreamFailure::displayNotFound)
            services_.log.write(QStringLiteral("[Tovra] scroll capture stream failed to start: ") +
                                opening.detail);
        return;
    }
    std::lock_guard guard(streamMutex_);
    stream_ = std::move(opening.stream);
}

void ScrollFrameGrabber::stop() {
    std::unique_ptr<ScreenStream> stream;
    {
        std::lock_guard guard(streamMutex_);
        stream = std::move(stream_);
    }
    if (stream)
        stream->stop();
}

bool ScrollFrameGrabber::isRunning() const {
    std::lock_guard guard(streamMutex_);
    return stream_ != nullptr;
}

void ScrollFrameGrabber::setHiddenWindows(QList<quint32> windowIDs) {
    std::lock_guard guard(streamMutex_);
    if (stream_)
        stream_->setHiddenWindows(std::move(windowIDs));
}

bool ScrollFrameGrabber::convertsOnDemand() const {
    std::lock_guard guard(lock_);
    return convertsOnDemand_;
}

void ScrollFrameGrabber::setConvertsOnDemand(bool onDemand) {
    std::lock_guard guard(lock_);
    convertsOnDemand_ = onDemand;
}

double ScrollFrameGrabber::conversionInterval() const {
    std::lock_guard guard(lock_);
    return conversionInterval_;
}

void ScrollFrameGrabber::setConversionInterval(double seconds) {
    std::lock_guard guard(lock_);
    conversionInterval_ = seconds;
}

void ScrollFrameGrabber::waitForIntake() {
    sampleQueue_->sync([] {});
}

void ScrollFrameGrabber::receive(const ScreenFrame& frame) {
    if (!frame.complete || frame.image.isNull())
        return;
    // X has no idle frames: a tick whose pixels did not change is one.
    if (samePixels(frame.image, previousFrame_))
        return;
    previousFrame_ = frame.image;
    sampleQueue_->async([this, image = frame.image, time = frame.time] { intake(image, time); });
}

void ScrollFrameGrabber::intake(const QImage& image, double time) {
    updateSettle(image);
    trailingBuffer_ = QImage();
    ++trailingGeneration_;

    double interval;
    {
        std::lock_guard guard(lock_);
        if (convertsOnDemand_) {
            pendingBuffer_ = image;
            pendingIsNew_ = true;
            return;
        }
        interval = conversionInterval_;
    }
    if (lastConvertedPTS_ && std::isfinite(time)) {
        const double frame = 1.0 / streamFPS;
        const double n = std::max(std::ceil(interval / frame - 0.15), 1.0);
        const double minimumSpacing = (n - 0.5) * frame;
        if (time - *lastConvertedPTS_ < minimumSpacing) {
            trailingBuffer_ = image;
            trailingPTS_ = time;
            const quint64 generation = trailingGeneration_;
            services_.clock.schedule(trailingFlushDelay, [flusher = flusher_, generation] {
                std::lock_guard guard(flusher->mutex);
                if (ScrollFrameGrabber* owner = flusher->owner)
                    owner->sampleQueue_->async([owner, generation] { owner->flushTrailing(generation); });
            });
            return;
        }
    }
    convertEagerly(image, std::isfinite(time) ? std::optional<double>(time) : std::nullopt);
}

void ScrollFrameGrabber::updateSettle(const QImage& image) {
    if (image.width() < gridSide || image.height() < gridSide || image.depth() != 32)
        return;
    Grid grid;
    const uchar* bits = image.constBits();
    const qsizetype stride = image.bytesPerLine();
    for (int gy = 0; gy < gridSide; ++gy) {
        const int y = gy * (image.height() - 1) / (gridSide - 1);
        for (int gx = 0; gx < gridSide; ++gx) {
            const int x = gx * (image.width() - 1) / (gridSide - 1);
            // Green of the little-endian BGRA pixel.
            grid[size_t(gy * gridSide + gx)] = bits[y * stride + qsizetype(x) * 4 + 1];
        }
    }
    const double now = services_.clock.uptime();
    std::lock_guard guard(lock_);
    lastFrameAt_ = now;
    ++frameCount_;
    if (hasSettleGrid_) {
        int changed = 0;
        for (size_t i = 0; i < grid.size(); ++i)
            if (std::abs(int(grid[i]) - int(settleGrid_[i])) > cellThreshold)
                ++changed;
        if (changed >= changedCellsForChange) {
            quietFrames_ = 0;
            lastChangeAt_ = now;
            ++changeCount_;
        } else {
            ++quietFrames_;
        }
    } else {
        lastChangeAt_ = now;
    }
    settleGrid_ = grid;
    hasSettleGrid_ = true;
}

QImage ScrollFrameGrabber::premultiplied(const QImage& image) {
    if (image.format() == QImage::Format_ARGB32_Premultiplied)
        return image;
    if (image.format() != QImage::Format_RGB32)
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The stream's pixels are opaque in memory, so they already are premultiplied ARGB: the
    // same bytes under that name, kept alive by a reference to the frame. Read-only: a
    // writer gets a copy of its own.
    auto* frame = new QImage(image);
    QImage shared(
        frame->constBits(), frame->width(), frame->height(), frame->bytesPerLine(),
        QImage::Format_ARGB32_Premultiplied, [](void* held) { delete static_cast<QImage*>(held); }, frame);
    if (shared.isNull())
        delete frame;
    return shared;
}

void ScrollFrameGrabber::convertEagerly(const QImage& image, std::optional<double> time) {
    if (time)
        lastConvertedPTS_ = time;
    QElapsedTimer timer;
    timer.start();
    QImage converted = premultiplied(image);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (converted.isNull())
        return;
    std::lock_guard guard(lock_);
    latest_ = std::move(converted);
    hasNew_ = true;
    lastConversionSeconds_ = seconds;
    ++conversionSamples_;
}

void ScrollFrameGrabber::flushTrailing(quint64 generation) {
    if (generation != trailingGeneration_ || trailingBuffer_.isNull())
        return;
    QImage buffer = std::exchange(trailingBuffer_, QImage());
    {
        std::lock_guard guard(lock_);
        if (convertsOnDemand_) {
            pendingBuffer_ = std::move(buffer);
            pendingIsNew_ = true;
            return;
        }
    }
    convertEagerly(buffer, trailingPTS_);
}

void ScrollFrameGrabber::convertPendingIfNeeded() {
    QImage buffer;
    {
        std::lock_guard guard(lock_);
        if (!pendingIsNew_)
            return;
        pendingIsNew_ = false;
        buffer = pendingBuffer_;
    }
    QImage converted = premultiplied(buffer);
    if (converted.isNull())
        return;
    std::lock_guard guard(lock_);
    latest_ = std::move(converted);
    hasNew_ = true;
}

QImage ScrollFrameGrabber::grab() {
    convertPendingIfNeeded();
    std::lock_guard guard(lock_);
    if (!hasNew_)
        return QImage();
    hasNew_ = false;
    return latest_;
}

QImage ScrollFrameGrabber::latestFrame() {
    convertPendingIfNeeded();
    std::lock_guard guard(lock_);
    hasNew_ = false;
    return latest_;
}

ScrollFrameGrabber::SettleState ScrollFrameGrabber::settleState() const {
    const double now = services_.clock.uptime();
    constexpr double never = std::numeric_limits<double>::infinity();
    std::lock_guard guard(lock_);
    SettleState state;
    state.quietFrames = quietFrames_;
    state.sinceLastFrame = lastFrameAt_ ? now - *lastFrameAt_ : never;
    state.sinceLastChange = lastChangeAt_ ? now - *lastChangeAt_ : never;
    state.frameCount = frameCount_;
    state.changeCount = changeCount_;
    return state;
}

ScrollFrameGrabber::Counters ScrollFrameGrabber::counters() const {
    std::lock_guard guard(lock_);
    return {quietFrames_, lastFrameAt_, changeCount_};
}

std::optional<ScrollFrameGrabber::ConversionSample>
ScrollFrameGrabber::conversionSample(quint64 after) const {
    std::lock_guard guard(lock_);
    if (conversionSamples_ == after)
        return std::nullopt;
    return ConversionSample{lastConversionSeconds_, conversionSamples_};
}
