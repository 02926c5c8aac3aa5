#include "recording/engine/CaptureEngine.h"

#include "platform/AudioCapture.h"
#include "platform/CaptureDisplays.h"
#include "platform/ImageMemory.h"
#include "platform/MovieFiles.h"
#include "platform/PlatformServices.h"
#include "platform/Scheduler.h"
#include "platform/ScreenStream.h"
#include "platform/SerialQueue.h"
#include "platform/SystemLog.h"
#include "platform/WindowServer.h"
#include "recording/engine/FrameCopyReserve.h"
#include "recording/engine/MovieWriter.h"
#include "recording/engine/RecordingError.h"
#include "recording/engine/RecordingSupport.h"
#include "shared/services/PrivateTemporaryFolder.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <tuple>

namespace {

// A number as a decimal: at least one digit after the point ("2.0", "1.5").
QString decimal(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(value, 'f', 1);
    return QString::number(value);
}

QString rectText(const QRectF& r) {
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(QString::number(r.x()), QString::number(r.y()), QString::number(r.width()),
             QString::number(r.height()));
}

} // namespace

void CaptureEngine::prepareEncoder(MovieFiles& files, QSize pixels, int fps) {
    if (pixels.isEmpty())
        return;
    const int width = RecordingGeometry::evenPixels(pixels.width(), 1);
    const int height = RecordingGeometry::evenPixels(pixels.height(), 1);
    files.prepareVideoEncoder(
        MovieWriter::videoSettings(width, height, fps, double(RecordingVideo::bitrate(width, height, fps))));
}

CaptureEngine::Services CaptureEngine::Services::over(PlatformServices& services, const QString& displayName,
                                                      std::function<QList<quint32>()> ownWindows) {
    auto kept = std::make_shared<
        std::tuple<std::shared_ptr<ScreenStreams>, std::shared_ptr<AudioCapture>, std::shared_ptr<MovieFiles>,
                   std::shared_ptr<CaptureDisplays>, std::shared_ptr<WindowServer>,
                   std::shared_ptr<Scheduler>, std::shared_ptr<SystemLog>>>(
        services.backend<ScreenStreams>(), services.backend<AudioCapture>(), services.backend<MovieFiles>(),
        services.backend<CaptureDisplays>(), services.backend<WindowServer>(), services.backend<Scheduler>(),
        services.backend<SystemLog>());
    return {*std::get<0>(*kept),
            *std::get<1>(*kept),
            *std::get<2>(*kept),
            *std::get<3>(*kept),
            *std::get<4>(*kept),
            *std::get<5>(*kept),
            *std::get<6>(*kept),
            PrivateTemporaryFolder::inCacheFolder(displayName, temporaryFolderName),
            std::move(ownWindows),
            mediaClockSeconds,
            kept,
            nullptr};
}

CaptureEngine::CaptureEngine(Services services, int fps, bool showsCursor, bool capturesSystemAudio,
                             bool capturesMic)
    : services_(std::move(services)), fps_(fps), showsCursor_(showsCursor),
      capturesSystemAudio_(capturesSystemAudio), capturesMic_(capturesMic), mainContext_(new QObject),
      sampleQueue_(std::make_unique<SerialQueue>(sampleQueueLabel)) {}

CaptureEngine::~CaptureEngine() {
    stopSources();
    sampleQueue_->sync([this] { writer_.reset(); });
}

void CaptureEngine::postToMain(std::function<void()> work) {
    QMetaObject::invokeMethod(mainContext_.get(), std::move(work), Qt::QueuedConnection);
}

void CaptureEngine::start(const RecordingTarget& target) {
    // The recording begins now, however long what follows takes.
    const double startTime = services_.mediaClock();
    // What is recorded, its size in points and how its picture is made.
    ScreenStreamConfiguration configuration;
    configuration.fps = std::max(fps_, 1);
    configuration.showsCursor = showsCursor_;
    configuration.source.displayID = target.displayID();
    QSizeF points;
    // What the stream reads, in points of the display (of the window's display for a window).
    QRectF streamed;
    FilterRecipe recipe;
    if (const auto* display = target.asDisplay()) {
        std::optional<CaptureScreen> screen;
        for (const CaptureScreen& candidate : services_.displays.screens())
            if (candidate.displayID == display->id) {
                screen = candidate;
                break;
            }
        if (!screen)
            throw RecordingError(RecordingError::Case::displayNotFound);
        points = display->sourceRect ? display->sourceRect->size() : screen->frame.size();
        streamed = display->sourceRect.value_or(QRectF(QPointF(0, 0), screen->frame.size()));
        configuration.source.sourceRect = display->sourceRect;
        recipe = FilterRecipe::display;
    } else {
        const auto* window = target.asWindow();
        points = window->sourceRect.size();
        streamed = window->sourceRect;
        configuration.source.windowID = window->id;
        configuration.source.sourceRect = window->sourceRect;
        recipe = FilterRecipe::windows;
    }
    {
        std::lock_guard lock(mutex_);
        filterRecipe_ = recipe;
    }

    const int width = RecordingGeometry::evenPixels(points.width(), target.scale());
    const int height = RecordingGeometry::evenPixels(points.height(), target.scale());

    services_.systemLog.write(
        QStringLiteral("[Tovra] recording capture: %1x%2px @%3fps, scale %4, sourceRect %5")
            .arg(width)
            .arg(height)
            .arg(fps_)
            .arg(decimal(target.scale()), target.asDisplay() && !target.asDisplay()->sourceRect
                                              ? QStringLiteral("full display")
                                              : rectText(*configuration.source.sourceRect)));

    // The first frame finds its copy ready: made while the stream starts, it would hold up
    // the stream's first tick (the kernel takes the process's memory map for it). A copy of
    // the reserve's needs no making; one made here takes longer than a frame interval.
    const QSize frameSize = ScreenStreamGeometry::pixelRect(streamed, QRect(), target.scale()).size();
    addSpareCopy(frameSize);
    // The stream runs before the encoder opens, which takes a while on a busy machine: its
    // frames wait for the writer on the sample queue.
    ScreenStreams::Opening opening =
        services_.streams.start(configuration, {[this](ScreenFrame frame) { handleFrame(frame); },
                                                [this](QString reason) {
                                                    postToMain([this, reason] {
                                                        if (onRuntimeError)
                                                            onRuntimeError(reason);
                                                    });
                                                }});
    if (!opening.stream) {
        switch (opening.failure.value_or(ScreenStreamFailure::unavailable)) {
        case ScreenStreamFailure::displayNotFound:
            throw RecordingError(RecordingError::Case::displayNotFound);
        case ScreenStreamFailure::windowNotFound:
            throw RecordingError(RecordingError::Case::windowNotFound);
        case ScreenStreamFailure::unavailable:
            throw ScreenCaptureError(opening.detail.toStdString());
        }
    }
    {
        std::lock_guard lock(mutex_);
        stream_ = std::move(opening.stream);
        streamConfiguration_ = std::make_unique<ScreenStreamConfiguration>(configuration);
    }
    // Our windows leave the picture from its first frames, not once the encoder has opened;
    // they are known on the main thread only, and asked again when the writer is ready.
    postToMain([this] { refreshOwnWindows(); });

    // Once the stream runs: its first tick is the movie's first frame, the sooner the better.
    PrivateTemporaryFolder folder(services_.temporaryFolder);
    const auto path = folder.prepare()
                          ? folder.reserveNewFile(QUuid::createUuid().toString(QUuid::WithoutBraces) + ".mov")
                          : std::nullopt;
    if (!path)
        throw RecordingError(RecordingError::Case::writerSetupFailed,
                             QStringLiteral("the temporary folder %1 cannot be used").arg(folder.path()));

    // The microphone is wanted and there is one; a missing one never fails the recording,
    // but the owner hears why it is left out.
    const bool microphone = capturesMic_ && services_.audio.microphone(std::nullopt).has_value();
    if (capturesMic_ && !microphone)
        noteMissingMicrophone(services_.audio.missingMicrophone());
    // Opened on the sample queue, ahead of every sample of the sources; the movie starts
    // when start() was called.
    auto opened = std::make_shared<std::promise<void>>();
    std::future<void> writerOpened = opened->get_future();
    sampleQueue_->async([this, opened, path = *path, width, height, microphone, startTime] {
        try {
            writer_ = std::make_unique<MovieWriter>(services_.movieFiles, path, width, height, fps_,
                                                    double(RecordingVideo::bitrate(width, height, fps_)),
                                                    capturesSystemAudio_, microphone, startTime);
            opened->set_value();
        } catch (...) {
            opened->set_exception(std::current_exception());
        }
        opening_ = false;
        writeHeldSamples();
    });

    try {
        startSoundCaptures(microphone);
    } catch (...) {
        // The writer is in place before start() returns, so that cancel() removes its file.
        writerOpened.wait();
        throw;
    }
    // Nothing else is made meanwhile: fresh memory mapped beside the encoder's own (a copy
    // made in advance) held the process's memory map, and the encoder took most of a second
    // to open on a busy machine instead of a fraction. The reserve's copies carry the frames
    // over the wait.
    writerOpened.get();
    postToMain([this] { refreshOwnWindows(); });
}

void CaptureEngine::startSoundCaptures(bool microphone) {
    if (capturesSystemAudio_) {
        AudioCapture::Opening opening = services_.audio.startSystemAudio(
            {[this](TimedAudioBuffer buffer) { handleAudio(buffer, true); },
             [this](const AudioCaptureFailure& reason) {
                 services_.systemLog.write(QStringLiteral("[Tovra] recording system audio ended: ") +
                                           reason.logText());
             }});
        if (!opening.stream)
            throw AudioCaptureError(opening.failure.value_or(AudioCaptureFailure{}));
        std::lock_guard lock(mutex_);
        systemAudio_ = std::move(opening.stream);
    }
    if (microphone) {
        AudioCapture::Opening opening = services_.audio.startMicrophone(
            std::nullopt, {[this](TimedAudioBuffer buffer) { handleAudio(buffer, false); },
                           [this](const AudioCaptureFailure& reason) {
                               services_.systemLog.write(
                                   QStringLiteral("[Tovra] recording microphone ended: ") + reason.logText());
                           }});
        // The track then simply stays empty.
        if (!opening.stream)
            noteMissingMicrophone(opening.failure.value_or(AudioCaptureFailure{}));
        std::lock_guard lock(mutex_);
        micSession_ = std::move(opening.stream);
    }
}

void CaptureEngine::noteMissingMicrophone(const AudioCaptureFailure& reason) {
    services_.systemLog.write(QStringLiteral("[Tovra] recording microphone unavailable: ") +
                              reason.logText());
    missingMicrophone_ = reason;
}

void CaptureEngine::writeHeldSamples() {
    while (!held_.empty()) {
        HeldSample sample = std::move(held_.front());
        held_.pop_front();
        if (sample.frame) {
            writeFrame(*sample.frame);
            releaseFrame(*sample.frame, sample.copiedBytes);
        } else {
            writeAudio(sample.audio, sample.systemAudio);
        }
    }
}

void CaptureEngine::handleFrame(const ScreenFrame& frame) {
    // A tick after a moved rectangle was handed on: the stream has taken it.
    if (awaitingTick_.exchange(false))
        postToMain([this] { sourceRectApplied(); });
    // Frames that are not complete are neither written nor counted as dropped.
    if (!isCompleteFrame(frame))
        return;
    // Every frame is copied, giving the stream its frame back at once, so that it keeps
    // taking frames however long the writer takes (opening, or catching up), and works from
    // one frame of its pool: each further frame of the pool is fresh shared memory, whose
    // first grab costs the X server a page fault a page, tens of milliseconds at 1080p under
    // a hypervisor, and it stalled the stream in the first second of every recording. A
    // spare copy is written again for a fraction of that. Never waits for the writer.
    const qsizetype bytes = frame.image.sizeInBytes();
    if (copiedFrameBytes_.fetch_add(bytes) + bytes > maximumHeldFrameBytes) {
        copiedFrameBytes_ -= bytes;
        ++droppedBehindWriter_;
        return;
    }
    ScreenFrame handed = frame;
    handed.image = copied(frame.image);
    if (handed.image.isNull()) {
        copiedFrameBytes_ -= bytes;
        ++droppedBehindWriter_;
        return;
    }
    const qsizetype copiedBytes = bytes;
    sampleQueue_->async(
        [this, handed = std::move(handed), copiedBytes]() mutable { takeFrame(handed, copiedBytes); });
}

void CaptureEngine::takeFrame(ScreenFrame& frame, qsizetype copiedBytes) {
    if (opening_) {
        hold({std::move(frame), copiedBytes, {}, false});
        return;
    }
    writeFrame(frame);
    releaseFrame(frame, copiedBytes);
}

int CaptureEngine::spareCopiesFor(qsizetype bytes) {
    return int(std::clamp<qsizetype>(spareCopyBytes / std::max<qsizetype>(bytes, 1), 2, maximumSpareCopies));
}

void CaptureEngine::addSpareCopy(QSize size) {
    if (size.isEmpty())
        return;
    std::optional<QImage> lent;
    if (services_.frameCopies)
        lent = services_.frameCopies->lend(size, QImage::Format_RGB32);
    QImage spare = lent ? std::move(*lent) : ImageMemory::uninitialized(size, QImage::Format_RGB32);
    if (spare.isNull())
        return;
    if (!lent)
        ImageMemory::populate(spare.bits(), size_t(spare.sizeInBytes()));
    std::lock_guard lock(spareCopiesMutex_);
    if (int(spareCopies_.size()) < spareCopiesFor(spare.sizeInBytes()))
        spareCopies_.push_back(std::move(spare));
}

QImage CaptureEngine::lentCopy(const QImage& image) {
    if (!services_.frameCopies || image.depth() != 32 || image.bytesPerLine() != qsizetype(image.width()) * 4)
        return {};
    return services_.frameCopies->lend(image.size(), QImage::Format_RGB32).value_or(QImage());
}

QImage CaptureEngine::copied(const QImage& image) {
    QImage copy;
    const auto takeSpare = [&] {
        while (!spareCopies_.empty() && copy.isNull()) {
            QImage spare = std::move(spareCopies_.back());
            spareCopies_.pop_back();
            // A spare of another size (the rectangle moved) is let go.
            if (spare.size() == image.size() && spare.depth() == image.depth() &&
                spare.bytesPerLine() == image.bytesPerLine())
                copy = std::move(spare);
        }
    };
    {
        std::lock_guard lock(spareCopiesMutex_);
        takeSpare();
    }
    // The reserve's copies are ready at once: sooner than the one being made.
    if (copy.isNull())
        copy = lentCopy(image);
    if (copy.isNull()) {
        copy = ImageMemory::uninitialized(image.size(), image.format());
        if (copy.isNull())
            return copy;
        // Mapped in one call: page by page, the faults cost more than the copy.
        ImageMemory::populate(copy.bits(), size_t(copy.sizeInBytes()));
    }
    if (copy.bytesPerLine() == image.bytesPerLine()) {
        std::memcpy(copy.bits(), image.constBits(), size_t(image.sizeInBytes()));
    } else {
        const size_t row = size_t(std::min(copy.bytesPerLine(), image.bytesPerLine()));
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(copy.scanLine(y), image.constScanLine(y), row);
    }
    if (copy.format() != image.format())
        copy.reinterpretAsFormat(image.format());
    return copy;
}

void CaptureEngine::releaseFrame(ScreenFrame& frame, qsizetype copiedBytes) {
    // A copy nobody else holds any more is written again by a later frame.
    if (copiedBytes > 0 && frame.image.isDetached()) {
        std::lock_guard lock(spareCopiesMutex_);
        if (int(spareCopies_.size()) < spareCopiesFor(frame.image.sizeInBytes()))
            spareCopies_.push_back(std::move(frame.image));
    }
    frame.image = QImage();
    copiedFrameBytes_ -= copiedBytes;
}

void CaptureEngine::writeFrame(const ScreenFrame& frame) {
    if (!isPaused_ && writer_)
        writer_->append(frame);
}

void CaptureEngine::handleAudio(const TimedAudioBuffer& buffer, bool systemAudio) {
    if (buffer.frameCount() == 0)
        return;
    sampleQueue_->async([this, buffer, systemAudio] {
        if (opening_)
            hold({std::nullopt, 0, buffer, systemAudio});
        else
            writeAudio(buffer, systemAudio);
    });
}

void CaptureEngine::hold(HeldSample sample) {
    // Paused before the writer opened: not in the movie.
    if (isPaused_) {
        if (sample.frame)
            releaseFrame(*sample.frame, sample.copiedBytes);
        return;
    }
    held_.push_back(std::move(sample));
}

void CaptureEngine::writeAudio(const TimedAudioBuffer& buffer, bool systemAudio) {
    if (isPaused_)
        return;
    if (writer_) {
        if (systemAudio)
            writer_->appendSystemAudio(buffer);
        else
            writer_->appendMicrophone(buffer);
    }
    reportAudioLevel(buffer);
}

void CaptureEngine::reportAudioLevel(const TimedAudioBuffer& buffer) {
    if (!onAudioLevel)
        return;
    if (const auto level = audioLevelThrottle_.take(buffer, services_.mediaClock))
        onAudioLevel(*level);
}

void CaptureEngine::pause() {
    sampleQueue_->async([this] { isPaused_ = true; });
}

void CaptureEngine::resume() {
    sampleQueue_->async([this] {
        isPaused_ = false;
        if (writer_)
            writer_->markResumeBoundary();
    });
}

void CaptureEngine::updateSourceRect(const QRectF& sourceRect) {
    {
        std::lock_guard lock(mutex_);
        if (!stream_ || !streamConfiguration_)
            return;
        pendingSourceRect_ = sourceRect;
    }
    applyPendingSourceRect();
}

void CaptureEngine::applyPendingSourceRect() {
    if (isApplyingSourceRect_)
        return;
    std::lock_guard lock(mutex_);
    if (!stream_ || !streamConfiguration_ || !pendingSourceRect_)
        return;
    const QRectF rect = *std::exchange(pendingSourceRect_, std::nullopt);
    isApplyingSourceRect_ = true;
    streamConfiguration_->source.sourceRect = rect;
    stream_->updateSourceRect(rect);
    awaitingTick_ = true;
}

void CaptureEngine::sourceRectApplied() {
    isApplyingSourceRect_ = false;
    applyPendingSourceRect();
}

void CaptureEngine::includeOwnWindows(QList<quint32> windowIDs, std::function<void()> done) {
    {
        std::lock_guard lock(mutex_);
        if (!stream_ || !filterRecipe_ || windowIDs.isEmpty()) {
            if (done)
                done();
            return;
        }
    }
    admit(windowIDs, true, std::move(done));
}

void CaptureEngine::admit(const QList<quint32>& windowIDs, bool firstPass, std::function<void()> done) {
    QSet<qint64> listed;
    for (const WindowListEntry& entry : services_.windowServer.windowList())
        if (entry.number)
            listed.insert(*entry.number);
    const auto found = std::count_if(windowIDs.begin(), windowIDs.end(),
                                     [&](quint32 id) { return listed.contains(qint64(id)); });
    if (firstPass && found < windowIDs.size()) {
        // Windows just shown may not be listed yet; the second reading is used as it is.
        QPointer<QObject> alive(mainContext_.get());
        services_.scheduler.schedule(admittedWindowsRetrySeconds, [this, alive, windowIDs, done] {
            if (alive)
                admit(windowIDs, false, done);
            else if (done)
                done();
        });
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // The engine may have stopped meanwhile.
        if (stream_ && filterRecipe_) {
            admittedWindows_ = windowIDs;
            if (*filterRecipe_ == FilterRecipe::windows)
                stream_->setAdmittedWindows(windowIDs);
            else
                handOwnWindowsLocked();
        }
    }
    services_.systemLog.write(QStringLiteral("[Tovra] recording filter now admits %1/%2 overlay windows")
                                  .arg(found)
                                  .arg(windowIDs.size()));
    if (done)
        done();
}

void CaptureEngine::refreshOwnWindows() {
    std::lock_guard lock(mutex_);
    handOwnWindowsLocked();
}

void CaptureEngine::handOwnWindowsLocked() {
    // A window's picture holds only that window and the admitted ones: nothing to leave out.
    if (!stream_ || filterRecipe_ != FilterRecipe::display)
        return;
    QList<quint32> hidden;
    if (services_.ownWindows)
        for (quint32 id : services_.ownWindows())
            if (!admittedWindows_.contains(id) && !hidden.contains(id))
                hidden.append(id);
    stream_->setHiddenWindows(hidden);
}

void CaptureEngine::stopSources() {
    std::unique_ptr<ScreenStream> stream;
    std::unique_ptr<AudioCaptureStream> systemAudio;
    std::unique_ptr<AudioCaptureStream> microphone;
    {
        std::lock_guard lock(mutex_);
        stream = std::move(stream_);
        streamConfiguration_.reset();
        filterRecipe_.reset();
        systemAudio = std::move(systemAudio_);
        microphone = std::move(micSession_);
    }
    // Outside the lock: a stopping stream waits for its handler, which may want the main thread.
    if (stream)
        stream->stop();
    if (systemAudio)
        systemAudio->stop();
    if (microphone)
        microphone->stop();
}

CaptureEngine::Result CaptureEngine::stop() {
    stopSources();
    // Every sample already queued reaches the writer before it is taken.
    std::unique_ptr<MovieWriter> writer;
    sampleQueue_->sync([&] { writer = std::move(writer_); });
    if (!writer)
        throw RecordingError(RecordingError::Case::noFramesCaptured);
    writer->finish();
    Result result{QUrl::fromLocalFile(writer->outputPath()), writer->capturedDuration(),
                  writer->appendedFrames(), writer->droppedFrames() + droppedBehindWriter_.load()};
    services_.systemLog.write(QStringLiteral("[Tovra] recording finished: %1 frames, %2 dropped, %3s")
                                  .arg(result.appendedFrames)
                                  .arg(result.droppedFrames)
                                  .arg(decimal(result.duration)));
    return result;
}

void CaptureEngine::cancel() {
    stopSources();
    std::unique_ptr<MovieWriter> writer;
    sampleQueue_->sync([&] { writer = std::move(writer_); });
    if (writer)
        writer->cancel();
}
