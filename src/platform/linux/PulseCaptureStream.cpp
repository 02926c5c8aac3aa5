#include "platform/linux/PulseCaptureStream.h"

#include <QThread>
#include <chrono>
#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/operation.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

namespace {

const pa_sample_spec captureSpec{PA_SAMPLE_FLOAT32LE, AudioCapture::sampleRate, AudioCapture::channels};
constexpr qsizetype bytesPerFrame = AudioCapture::channels * qsizetype(sizeof(float));

// Holds the loop's lock for a scope.
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

} // namespace

PulseCaptureStream::PulseCaptureStream(AudioCapture::Handlers handlers) : handlers_(std::move(handlers)) {}

std::unique_ptr<PulseCaptureStream> PulseCaptureStream::start(const QString& device,
                                                              AudioCapture::Handlers handlers,
                                                              std::optional<AudioCaptureFailure>& failure) {
    std::unique_ptr<PulseCaptureStream> stream(new PulseCaptureStream(std::move(handlers)));
    if (!stream->open(device, failure))
        return nullptr;
    return stream;
}

template <typename Settled> bool PulseCaptureStream::waitUntil(Settled settled) {
    // The loop runs on its own thread; this one looks in now and then, so that a server that
    // never answers costs two seconds and no more.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (true) {
        {
            LoopLock lock(loop_);
            if (settled())
                return true;
        }
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QThread::msleep(5);
    }
}

QString PulseCaptureStream::errorText() const {
    return QString::fromUtf8(pa_strerror(pa_context_errno(context_)));
}

bool PulseCaptureStream::open(const QString& device, std::optional<AudioCaptureFailure>& failure) {
    using Case = AudioCaptureFailure::Case;
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) {
        failure = AudioCaptureFailure{Case::soundLibraryFailed, {}, {}};
        return false;
    }
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Brenza capture");
    if (!context_) {
        failure = AudioCaptureFailure{Case::soundLibraryFailed, {}, {}};
        return false;
    }
    pa_context_set_state_callback(context_, &PulseCaptureStream::contextChanged, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        failure = AudioCaptureFailure{Case::noSoundServer, errorText(), {}};
        return false;
    }
    if (pa_threaded_mainloop_start(loop_) < 0) {
        failure = AudioCaptureFailure{Case::soundLibraryFailed, {}, {}};
        return false;
    }
    const auto contextSettled = [this] {
        const pa_context_state_t state = pa_context_get_state(context_);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    };
    if (!waitUntil(contextSettled)) {
        failure = AudioCaptureFailure{Case::serverDidNotAnswer, {}, {}};
        return false;
    }
    {
        LoopLock lock(loop_);
        if (pa_context_get_state(context_) != PA_CONTEXT_READY) {
            failure = AudioCaptureFailure{Case::noSoundServer, errorText(), {}};
            return false;
        }
        stream_ = pa_stream_new(context_, "Brenza capture", &captureSpec, nullptr);
        if (!stream_) {
            failure = AudioCaptureFailure{Case::recordingRefused, errorText(), device};
            return false;
        }
        pa_stream_set_state_callback(stream_, &PulseCaptureStream::streamChanged, this);
        pa_stream_set_read_callback(stream_, &PulseCaptureStream::readable, this);
        // Fragments of about 50 ms, the level meter's pace: each one wakes this process (and
        // costs a dozen system calls), so shorter ones buy nothing a person sees.
        pa_buffer_attr attributes;
        attributes.maxlength = quint32(-1);
        attributes.tlength = quint32(-1);
        attributes.prebuf = quint32(-1);
        attributes.minreq = quint32(-1);
        attributes.fragsize = quint32(pa_usec_to_bytes(50 * 1000, &captureSpec));
        const QByteArray name = device.toUtf8();
        const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY);
        if (pa_stream_connect_record(stream_, name.constData(), &attributes, flags) < 0) {
            failure = AudioCaptureFailure{Case::recordingRefused, errorText(), device};
            return false;
        }
    }
    const auto streamSettled = [this] {
        const pa_stream_state_t state = pa_stream_get_state(stream_);
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
    };
    if (!waitUntil(streamSettled)) {
        failure = AudioCaptureFailure{Case::serverDidNotAnswer, {}, device};
        return false;
    }
    LoopLock lock(loop_);
    if (pa_stream_get_state(stream_) != PA_STREAM_READY) {
        failure = AudioCaptureFailure{Case::recordingRefused, errorText(), device};
        return false;
    }
    if (const char* source = pa_stream_get_device_name(stream_))
        sourceName_ = QString::fromUtf8(source);
    running_ = true;
    return true;
}

PulseCaptureStream::~PulseCaptureStream() {
    stop();
}

void PulseCaptureStream::stop() {
    if (!loop_)
        return;
    {
        LoopLock lock(loop_);
        stopping_ = true;
        if (stream_ && PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)))
            pa_stream_disconnect(stream_);
    }
    // Ends the loop's thread: no callback runs after this.
    pa_threaded_mainloop_stop(loop_);
    if (stream_)
        pa_stream_unref(stream_);
    if (context_) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    pa_threaded_mainloop_free(loop_);
    stream_ = nullptr;
    context_ = nullptr;
    loop_ = nullptr;
}

void PulseCaptureStream::contextChanged(pa_context* context, void* self) {
    auto* stream = static_cast<PulseCaptureStream*>(self);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
        stream->ended(AudioCaptureFailure::Case::serverWentAway);
}

void PulseCaptureStream::streamChanged(pa_stream* paStream, void* self) {
    auto* stream = static_cast<PulseCaptureStream*>(self);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(paStream)))
        stream->ended(AudioCaptureFailure::Case::recordingEnded);
}

void PulseCaptureStream::readable(pa_stream*, size_t, void* self) {
    static_cast<PulseCaptureStream*>(self)->read();
}

void PulseCaptureStream::ended(AudioCaptureFailure::Case reason) {
    // Only a running capture that nobody stopped ends by itself; failures while starting are
    // the opener's to report.
    if (!running_ || stopping_)
        return;
    stopping_ = true;
    if (handlers_.onStopped)
        handlers_.onStopped({reason, errorText(), sourceName_});
}

void PulseCaptureStream::timingUpdated(pa_stream*, int, void* self) {
    static_cast<PulseCaptureStream*>(self)->timingRequested_ = false;
}

void PulseCaptureStream::read() {
    // The server's side of the latency (the source's own and the way here) changes slowly:
    // asked about once a second, as each question is a round trip to the server. Automatic
    // timing updates do not arrive for record streams on every server, so they are asked
    // for here.
    const double now = mediaClockSeconds();
    if (!timingRequested_ && now - lastTimingRequest_ >= 1.0) {
        if (pa_operation* operation =
                pa_stream_update_timing_info(stream_, &PulseCaptureStream::timingUpdated, this)) {
            pa_operation_unref(operation);
            timingRequested_ = true;
            lastTimingRequest_ = now;
        }
    }
    double serverLatency = 0;
    if (const pa_timing_info* timing = pa_stream_get_timing_info(stream_))
        serverLatency = double(timing->source_usec + timing->transport_usec) / 1e6;
    while (true) {
        // Everything up to the newest sample is here: the first sample of what is left was
        // heard the server's latency plus the length of what is left ago.
        const size_t queued = pa_stream_readable_size(stream_);
        if (queued == size_t(-1) || queued == 0)
            return;
        const void* data = nullptr;
        size_t bytes = 0;
        if (pa_stream_peek(stream_, &data, &bytes) < 0 || bytes == 0)
            return;
        const qsizetype frames = qsizetype(bytes) / bytesPerFrame;
        if (!data) {
            // A hole in the stream: nothing was captured there.
            pa_stream_drop(stream_);
            continue;
        }
        TimedAudioBuffer buffer;
        const auto* samples = static_cast<const float*>(data);
        buffer.samples.assign(samples, samples + frames * AudioCapture::channels);
        buffer.channels = AudioCapture::channels;
        buffer.sampleRate = AudioCapture::sampleRate;
        buffer.time = mediaClockSeconds() - serverLatency -
                      double(queued) / double(bytesPerFrame * AudioCapture::sampleRate);
        pa_stream_drop(stream_);
        if (!stopping_ && frames > 0 && handlers_.onBuffer)
            handlers_.onBuffer(std::move(buffer));
    }
}
