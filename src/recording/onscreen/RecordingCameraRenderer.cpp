#include "recording/onscreen/RecordingCameraRenderer.h"

#include "platform/CameraFrameConverter.h"
#include "platform/PersonSegmenter.h"
#include "platform/Scheduler.h"
#include "platform/SerialQueue.h"
#include "recording/onscreen/RecordingCameraFraming.h"
#include "screen/ScreenshotDiagnostics.h"

#include <QLocale>
#include <QObject>
#include <QVideoFrame>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>

struct RecordingCameraRenderer::Core {
    Core(const Scheduler& clock, std::unique_ptr<PersonSegmenter> segmenter, Log log)
        : clock(clock), log(std::move(log)), segmenter(std::move(segmenter)) {}

    const Scheduler& clock;
    const Log log;

    // Guarded by `mutex`: shared with the main thread and the camera's thread.
    mutable std::mutex mutex;
    Parameters parameters;
    std::optional<double> holdDeadline;
    double holdStart = 0;
    QSize sourceSize;
    bool closed = false;
    SerialQueue* queue = nullptr;
    // Lives on the main thread; queued hand-offs die with it.
    std::unique_ptr<QObject> receiver;
    RecordingCameraRenderer* owner = nullptr;
    std::optional<QVideoFrame> pending;
    double pendingTime = 0;
    std::atomic<bool> released = false;

    // Frames queue only.
    std::unique_ptr<PersonSegmenter> segmenter;
    CameraFrameConverter converter;
    std::optional<double> lastFrameTime;
    std::optional<float> holdReference;
    int heldFrames = 0;
    QImage lastImage;
    std::optional<QVideoFrame> heldSource;

    void receive(const QVideoFrame& frame, const std::weak_ptr<Core>& self);
    void drain();
    void process(const QVideoFrame& frame, double now);
    // Whether the frame may go on; logs and ends the hold when it does.
    bool passesHold(const QVideoFrame& frame, double now, double deadline, double started);
    QImage render(const QVideoFrame& frame, const Parameters& parameters, double now);
    void handOff(const QImage& image);
    // Runs `task` on the queue unless the renderer is closing; false when it is.
    bool post(const std::weak_ptr<Core>& self, std::function<void(Core&)> task);
};

namespace {

QString shortest(double value) {
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

bool RecordingCameraRenderer::Core::post(const std::weak_ptr<Core>& self, std::function<void(Core&)> task) {
    std::lock_guard lock(mutex);
    if (closed || !queue)
        return false;
    queue->async([self, task = std::move(task)] {
        const auto core = self.lock();
        if (!core)
            return;
        {
            std::lock_guard lock(core->mutex);
            if (core->closed)
                return;
        }
        task(*core);
    });
    return true;
}

void RecordingCameraRenderer::Core::receive(const QVideoFrame& frame, const std::weak_ptr<Core>& self) {
    if (released)
        return;
    const double now = clock.now();
    bool drainQueued = false;
    {
        std::lock_guard lock(mutex);
        if (closed)
            return;
        // Only the newest frame waits: a slow render never builds up a backlog.
        drainQueued = pending.has_value();
        pending = frame;
        pendingTime = now;
    }
    if (!drainQueued)
        post(self, [](Core& core) { core.drain(); });
}

void RecordingCameraRenderer::Core::drain() {
    QVideoFrame frame;
    double now = 0;
    {
        std::lock_guard lock(mutex);
        if (!pending)
            return;
        frame = std::move(*pending);
        pending.reset();
        now = pendingTime;
    }
    if (!released)
        process(frame, now);
}

void RecordingCameraRenderer::Core::process(const QVideoFrame& frame, double now) {
    if (lastFrameTime && now - *lastFrameTime < minimumFrameInterval)
        return;
    if (!frame.isValid())
        return;
    std::optional<double> deadline;
    double started = 0;
    {
        std::lock_guard lock(mutex);
        deadline = holdDeadline;
        started = holdStart;
    }
    if (deadline && !passesHold(frame, now, *deadline, started))
        return;
    // A pause of exactly the limit stays quiet even when the clock's sum lands a hair above it.
    if (lastFrameTime && now - *lastFrameTime > reportedGap + 1e-9)
        log(QString::asprintf("camera frames: %.0fms gap", (now - *lastFrameTime) * 1000.0));
    lastFrameTime = now;
    Parameters current;
    {
        std::lock_guard lock(mutex);
        current = parameters;
    }
    const QImage image = render(frame, current, now);
    if (image.isNull())
        return;
    lastImage = image;
    heldSource = frame;
    handOff(image);
}

bool RecordingCameraRenderer::Core::passesHold(const QVideoFrame& frame, double now, double deadline,
                                               double started) {
    const std::optional<float> luminance = CameraFrameConverter::meanLuminance(frame);
    ++heldFrames;
    const float reference = holdReference.value_or(0.0f);
    const float threshold = reference * 0.5f >= 0.02f ? reference * 0.5f : 0.02f;
    const bool timedOut = deadline <= now;
    if (luminance && !timedOut && *luminance <= threshold)
        return false;
    // Measured from the hold's own start, whatever its budget.
    log(QString::asprintf("camera hold: released after %d frames, %.0fms, lum %.3f vs ref %.3f%s", heldFrames,
                          (now - started) * 1000.0, luminance ? double(*luminance) : -1.0, double(reference),
                          timedOut ? " (TIMEOUT)" : ""));
    {
        std::lock_guard lock(mutex);
        holdDeadline.reset();
    }
    holdReference.reset();
    heldFrames = 0;
    return true;
}

QImage RecordingCameraRenderer::Core::render(const QVideoFrame& frame, const Parameters& parameters,
                                             double now) {
    const QSize source = frame.size();
    {
        std::lock_guard lock(mutex);
        sourceSize = source;
    }
    const QRectF crop =
        RecordingCameraFraming::cropRect(QSizeF(source), parameters.aspect, parameters.zoom, parameters.pan);
    if (crop.width() <= 1 || crop.height() <= 1 || parameters.targetPixelSize.isEmpty())
        return {};
    // The crop counts y up from the frame's bottom; the frame's rows run down.
    const QRect pixels(int(std::lround(crop.x())), int(std::lround(source.height() - crop.bottom())),
                       int(std::lround(crop.width())), int(std::lround(crop.height())));
    const QImage image = converter.convert(frame, pixels, parameters.targetPixelSize, parameters.mirrored);
    if (image.isNull() || parameters.background == RecordingCameraBackground::none || !segmenter)
        return image;
    const QImage mask = segmenter->mask(image, now);
    if (mask.isNull())
        return image;
    if (parameters.background == RecordingCameraBackground::blur)
        return CameraFrameConverter::blurredBackground(image, mask, blurSigma(image.width()));
    return CameraFrameConverter::removedBackground(image, mask);
}

void RecordingCameraRenderer::Core::handOff(const QImage& image) {
    std::lock_guard lock(mutex);
    if (closed || released || !receiver)
        return;
    // The receiver ends with the renderer, on the main thread: a hand-off still queued
    // then is dropped, and one that runs finds the renderer alive.
    QMetaObject::invokeMethod(
        receiver.get(),
        [core = this, owner = owner, image] {
            if (core->released || !owner->onFrame)
                return;
            owner->onFrame(image);
        },
        Qt::QueuedConnection);
}

RecordingCameraRenderer::RecordingCameraRenderer(const Scheduler& clock,
                                                 std::unique_ptr<PersonSegmenter> segmenter, Log log)
    : core_(std::make_shared<Core>(clock, std::move(segmenter),
                                   log ? std::move(log)
                                       : Log([](const QString& line) { ScreenshotDiagnostics::log(line); }))),
      queue_(std::make_unique<SerialQueue>(QStringLiteral("app.tovra.recording.camera.frames"))) {
    core_->queue = queue_.get();
    core_->receiver = std::make_unique<QObject>();
    core_->owner = this;
}

RecordingCameraRenderer::~RecordingCameraRenderer() {
    {
        std::lock_guard lock(core_->mutex);
        core_->closed = true;
        core_->queue = nullptr;
        core_->pending.reset();
    }
    // Tasks already queued see the renderer closing and return at once.
    queue_.reset();
    std::lock_guard lock(core_->mutex);
    core_->receiver.reset();
}

SerialQueue& RecordingCameraRenderer::queue() {
    return *queue_;
}

void RecordingCameraRenderer::receive(const QVideoFrame& frame) {
    core_->receive(frame, core_);
}

std::function<void(const QVideoFrame&)> RecordingCameraRenderer::frameHandler() const {
    return [weak = std::weak_ptr<Core>(core_)](const QVideoFrame& frame) {
        if (const auto core = weak.lock())
            core->receive(frame, weak);
    };
}

void RecordingCameraRenderer::update(const Parameters& parameters) {
    bool holding = false;
    {
        std::lock_guard lock(core_->mutex);
        core_->parameters = parameters;
        holding = core_->holdDeadline.has_value();
    }
    if (!holding)
        return;
    core_->post(core_, [](Core& core) {
        Parameters current;
        {
            std::lock_guard lock(core.mutex);
            if (!core.holdDeadline)
                return;
            current = core.parameters;
        }
        if (!core.heldSource || core.released)
            return;
        const QImage image = core.render(*core.heldSource, current, core.clock.now());
        if (image.isNull())
            return;
        core.lastImage = image;
        core.handOff(image);
    });
}

void RecordingCameraRenderer::beginHold(double timeoutSeconds) {
    {
        std::lock_guard lock(core_->mutex);
        const double now = core_->clock.now();
        core_->holdDeadline = now + timeoutSeconds;
        core_->holdStart = now;
    }
    core_->post(core_, [](Core& core) {
        const std::optional<float> reference =
            core.lastImage.isNull() ? std::nullopt : CameraFrameConverter::meanLuminance(core.lastImage);
        core.holdReference = reference.value_or(0.0f);
    });
    core_->log(QStringLiteral("camera hold: begin (") + shortest(timeoutSeconds) +
               QStringLiteral("s budget)"));
}

void RecordingCameraRenderer::releaseHeldFrame() {
    core_->released = true;
    core_->post(core_, [](Core& core) {
        core.heldSource.reset();
        core.lastImage = {};
    });
}

QSize RecordingCameraRenderer::sourceSize() const {
    std::lock_guard lock(core_->mutex);
    return core_->sourceSize;
}

RecordingCameraRenderer::Parameters RecordingCameraRenderer::parameters() const {
    std::lock_guard lock(core_->mutex);
    return core_->parameters;
}

bool RecordingCameraRenderer::isHolding() const {
    std::lock_guard lock(core_->mutex);
    return core_->holdDeadline.has_value();
}

double RecordingCameraRenderer::blurSigma(int targetWidth) {
    return std::max(targetWidth / 24.0, 4.0);
}
