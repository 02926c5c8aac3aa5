#pragma once
#include "platform/AudioCapture.h"

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

// One PulseAudio record stream (PipeWire's PulseAudio service too) on a threaded main loop
// and a connection of its own that never starts a server: 32-bit float stereo at 48 kHz,
// read in fragments of about 50 ms. Buffers are handed on from the loop's thread.
class PulseCaptureStream final : public AudioCaptureStream {
public:
    // Records `device` (a source's name, or "@DEFAULT_MONITOR@"); none, with the reason in
    // `failure`, when the server does not answer within two seconds or refuses the stream.
    static std::unique_ptr<PulseCaptureStream> start(const QString& device, AudioCapture::Handlers handlers,
                                                     std::optional<AudioCaptureFailure>& failure);
    ~PulseCaptureStream() override;

    void stop() override;
    QString sourceName() const override { return sourceName_; }

private:
    explicit PulseCaptureStream(AudioCapture::Handlers handlers);
    bool open(const QString& device, std::optional<AudioCaptureFailure>& failure);
    // Waits on the loop (locked) until `settled` holds or the deadline passes.
    template <typename Settled> bool waitUntil(Settled settled);
    QString errorText() const;
    void read();
    void ended(AudioCaptureFailure::Case reason);

    static void contextChanged(pa_context* context, void* self);
    static void streamChanged(pa_stream* stream, void* self);
    static void readable(pa_stream* stream, size_t bytes, void* self);
    static void timingUpdated(pa_stream* stream, int success, void* self);

    const AudioCapture::Handlers handlers_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    QString sourceName_;
    // Set by stop(), and once an end was reported; read on the loop's thread under its lock.
    bool stopping_ = false;
    bool running_ = false;
    // The server's latency is asked for now and then, one question at a time.
    bool timingRequested_ = false;
    double lastTimingRequest_ = 0;
};
