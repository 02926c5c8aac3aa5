#include "platform/linux/FFmpegMovieFileWriter.h"

#include "platform/linux/FFmpegHandles.h"
#include "platform/linux/FFmpegMovieFileReader.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/cpu.h>
#include <libavutil/opt.h>
}

#include <QFile>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>

namespace {

using namespace FFmpegHandles;

// Time base of the video stamps handed to the encoder: fine enough for any capture clock.
constexpr AVRational videoTimeBase{1, 90000};
// Frames converted and waiting for the encoder: the bounded queue whose room makes a
// video input ready. Up to a second of frames within a memory budget, and never fewer than
// a few: on a busy machine the encoder falls behind for a moment now and then (and takes
// its first frames slowly), and a queue of four frames refused what came meanwhile.
constexpr double videoQueueSeconds = 1.0;
constexpr qint64 videoQueueBytes = qint64(256) << 20;
constexpr int minimumVideoQueue = 4;
constexpr int otherQueueCapacity = 64;
// Sound waiting for the encoder, whatever the size of its buffers: a sound server may hand
// over seconds at once (a source that renders ahead, a stalled reader catching up), and a
// buffer refused then is a gap that shifts the rest of its track.
constexpr double audioQueueSeconds = 8.0;
// How far an input that is not real-time may run ahead of the others.
constexpr double interleaveLeadSeconds = 1.0;

AVPixelFormat pixelFormatOf(const QImage& image) {
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        // 0xAARRGGBB words: B, G, R, A in memory on little-endian machines.
        return Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? AV_PIX_FMT_BGRA : AV_PIX_FMT_ARGB;
    default:
        return AV_PIX_FMT_NONE;
    }
}

// The H.264 encoder for `settings`, opened; none when it refuses them (`error` says why).
// `globalHeader`: the container keeps the encoder's setup in its own header.
CodecPtr openVideoEncoder(const AVCodec& encoder, const MovieVideoSettings& settings, bool globalHeader,
                          int& error) {
    CodecPtr context(avcodec_alloc_context3(&encoder));
    if (!context) {
        error = AVERROR(ENOMEM);
        return nullptr;
    }
    AVCodecContext* codec = context.get();
    const int fps = std::max(settings.fps, 1);
    codec->width = settings.width;
    codec->height = settings.height;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->time_base = videoTimeBase;
    codec->framerate = AVRational{fps, 1};
    codec->bit_rate = qint64(settings.averageBitRate);
    codec->gop_size = settings.maxKeyFrameInterval > 0 ? settings.maxKeyFrameInterval : 2 * fps;
    codec->max_b_frames = 0;
    if (globalHeader)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(codec->priv_data, "preset", "superfast", 0);
    av_opt_set(codec->priv_data, "profile", "high", 0);
    error = avcodec_open2(codec, &encoder, nullptr);
    return error < 0 ? nullptr : std::move(context);
}

// Threads that convert slices of one frame. A frame converted on one thread took longer
// than its interval on a busy machine (1920x1080 at 60 frames per second), so the frames
// behind it held the screen stream's pool and its ticks were skipped.
constexpr int converterThreads = 4;

// Frames of 4:2:0 pictures of that size that may wait for the encoder.
int videoQueueCapacity(int width, int height, int fps) {
    const qint64 frameBytes = std::max<qint64>(1, qint64(width) * height * 3 / 2);
    const qint64 perSecond = qint64(std::ceil(videoQueueSeconds * fps));
    return int(std::max<qint64>(minimumVideoQueue, std::min(perSecond, videoQueueBytes / frameBytes)));
}

// A converter from `size` pixels of `source` to the encoder's frames, or none.
SwsContext* makeConverter(QSize size, AVPixelFormat source, const AVCodecContext& codec) {
    SwsContext* context = sws_alloc_context();
    if (!context)
        return nullptr;
    av_opt_set_int(context, "srcw", size.width(), 0);
    av_opt_set_int(context, "srch", size.height(), 0);
    av_opt_set_int(context, "src_format", source, 0);
    av_opt_set_int(context, "dstw", codec.width, 0);
    av_opt_set_int(context, "dsth", codec.height, 0);
    av_opt_set_int(context, "dst_format", codec.pix_fmt, 0);
    av_opt_set_int(context, "sws_flags", SWS_BILINEAR, 0);
    av_opt_set_int(context, "threads", std::min(converterThreads, av_cpu_count()), 0);
    if (sws_init_context(context, nullptr, nullptr) < 0) {
        sws_freeContext(context);
        return nullptr;
    }
    return context;
}

} // namespace

// One piece of work for the encoding thread.
struct Job {
    FFmpegMovieFileWriter::Input* input = nullptr;
    FramePtr frame;
    PacketPtr packet;
    bool finishInput = false;
};

struct FFmpegMovieFileWriter::State {
    OutputFormatPtr format;
    QString path;
    double fragmentSeconds = 0;
    std::vector<std::unique_ptr<Input>> inputs;
    // Fragments close on video key frames when there is video, else by length alone.
    bool hasVideo = false;

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool ending = false;
    bool cancelled = false;
    Status status = Status::unknown;
    std::optional<QString> failure;
    MediaTime sessionStart = MediaTime::invalid();
    std::thread worker;

    // An input refused before writing starts: error() tells why.
    MovieSampleInput* refuse(const QString& text) {
        std::lock_guard lock(mutex);
        failure = text;
        return nullptr;
    }

    void fail(const QString& text) {
        if (status == Status::writing) {
            status = Status::failed;
            failure = text;
        }
    }
    void run();
    bool perform(Job& job);
    bool writePackets(Input& input);
    // Writes the packet held back before `packet`, lasting until `packet` starts, and holds
    // `packet` back in turn (stamps in the stream's time base).
    bool writeInOrder(Input& input, PacketPtr packet);
    // Writes the packet held back, with the duration it came with.
    bool writeHeld(Input& input);
    bool encodeAudio(Input& input, bool flush);
    // Encodes `frame` directly and takes it when it can; leaves it otherwise.
    bool encodeWholeFrame(Input& input, FramePtr& frame);
    void announce();
    bool mayLead(const Input& input) const;
};

class FFmpegMovieFileWriter::Input final : public ReadinessDrivenInput {
public:
    enum class Kind { video, audio, passthrough };

    Input(State& state, Kind kind) : state(state), kind(kind) {}
    ~Input() override { stopRequests(); }

    bool isReadyForMoreMediaData() const override {
        std::lock_guard lock(state.mutex);
        return readyLocked();
    }
    bool append(const MovieSample& sample) override;
    void markAsFinished() override;
    void announce() { readinessMayHaveChanged(); }

    bool readyLocked() const {
        if (finished || state.status != Status::writing || !state.sessionStart.isValid() || state.ending)
            return false;
        if (kind == Kind::audio ? queuedAudioFrames >= audioQueueSeconds * codec->sample_rate
                                : queued >= capacity)
            return false;
        return realTime || state.mayLead(*this);
    }
    bool enqueue(Job job, double time);

    State& state;
    const Kind kind;
    bool realTime = true;
    // Samples that may wait for the encoding thread (audio counts seconds instead).
    int capacity = otherQueueCapacity;
    AVStream* stream = nullptr;
    CodecPtr codec;
    // Under the state's mutex.
    int queued = 0;
    qint64 queuedAudioFrames = 0;
    bool finished = false;
    double lastSeconds = 0;
    // The appending thread's own.
    ScalerPtr scaler;
    QSize scalerSize;
    AVPixelFormat scalerFormat = AV_PIX_FMT_NONE;
    qint64 lastVideoPts = std::numeric_limits<qint64>::min();
    ResamplerPtr resampler;
    int resamplerRate = 0;
    int resamplerChannels = 0;
    qint64 firstAudioPts = -1;
    qint64 audioFramesIn = 0;
    // The encoding thread's own.
    AudioFifoPtr fifo;
    qint64 nextAudioPts = -1;
    FramePtr audioFrame;
    PacketPtr packet{av_packet_alloc()};
    // The last packet, written once the next one tells how long it lasts.
    PacketPtr held;
    AVRational sourceTimeBase{1, 1};
};

bool FFmpegMovieFileWriter::State::mayLead(const Input& input) const {
    for (const auto& other : inputs)
        if (other.get() != &input && !other->finished &&
            input.lastSeconds > other->lastSeconds + interleaveLeadSeconds)
            return false;
    return true;
}

bool FFmpegMovieFileWriter::Input::enqueue(Job job, double time) {
    {
        std::lock_guard lock(state.mutex);
        if (!readyLocked())
            return false;
        ++queued;
        if (job.frame && kind == Kind::audio)
            queuedAudioFrames += job.frame->nb_samples;
        lastSeconds = std::max(lastSeconds, time);
        job.input = this;
        state.jobs.push_back(std::move(job));
    }
    state.wake.notify_one();
    return true;
}

bool FFmpegMovieFileWriter::Input::append(const MovieSample& sample) {
    if (!isReadyForMoreMediaData() || !sample.time.isValid())
        return false;
    const MediaTime relative = sample.time - state.sessionStart;
    // A copied track keeps its stamps, an encoder's priming before zero included.
    if (relative < MediaTime::zero() && kind != Kind::passthrough)
        return false;
    Job job;
    switch (kind) {
    case Kind::video: {
        const AVPixelFormat source = pixelFormatOf(sample.image);
        if (source == AV_PIX_FMT_NONE)
            return false;
        const qint64 pts = relative.rescaled(videoTimeBase.den);
        // Stamps must rise for the encoder.
        if (pts <= lastVideoPts)
            return false;
        const QSize size = sample.image.size();
        if (!scaler || scalerSize != size || scalerFormat != source) {
            scaler.reset(makeConverter(size, source, *codec));
            scalerSize = size;
            scalerFormat = source;
        }
        FramePtr frame(av_frame_alloc());
        FramePtr picture(av_frame_alloc());
        if (!scaler || !frame || !picture)
            return false;
        frame->format = codec->pix_fmt;
        frame->width = codec->width;
        frame->height = codec->height;
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            return false;
        // The picture lent as a frame: a buffer that frees nothing, so that the converter
        // holds a reference instead of copying it.
        picture->format = source;
        picture->width = size.width();
        picture->height = size.height();
        picture->buf[0] = av_buffer_create(
            const_cast<uint8_t*>(sample.image.constBits()), size_t(sample.image.sizeInBytes()),
            [](void*, uint8_t*) {}, nullptr, AV_BUFFER_FLAG_READONLY);
        if (!picture->buf[0])
            return false;
        picture->data[0] = picture->buf[0]->data;
        picture->linesize[0] = int(sample.image.bytesPerLine());
        if (sws_scale_frame(scaler.get(), frame.get(), picture.get()) < 0)
            return false;
        frame->pts = pts;
        job.frame = std::move(frame);
        if (!enqueue(std::move(job), relative.seconds()))
            return false;
        lastVideoPts = pts;
        return true;
    }
    case Kind::audio: {
        const qsizetype frames = sample.audioFrameCount();
        if (frames <= 0 || sample.sampleRate <= 0)
            return true;
        if (!resampler || resamplerRate != sample.sampleRate || resamplerChannels != sample.channels) {
            AVChannelLayout in{};
            av_channel_layout_default(&in, sample.channels);
            SwrContext* raw = nullptr;
            const int made =
                swr_alloc_set_opts2(&raw, &codec->ch_layout, codec->sample_fmt, codec->sample_rate, &in,
                                    AV_SAMPLE_FMT_FLT, sample.sampleRate, 0, nullptr);
            av_channel_layout_uninit(&in);
            resampler.reset(raw);
            if (made < 0 || !resampler || swr_init(resampler.get()) < 0) {
                resampler.reset();
                return false;
            }
            resamplerRate = sample.sampleRate;
            resamplerChannels = sample.channels;
        }
        // One continuous stream from the first sample's time.
        if (firstAudioPts < 0)
            firstAudioPts = relative.rescaled(codec->sample_rate);
        FramePtr frame(av_frame_alloc());
        const int capacity = int(swr_get_out_samples(resampler.get(), int(frames))) + 16;
        frame->format = codec->sample_fmt;
        frame->sample_rate = codec->sample_rate;
        frame->nb_samples = capacity;
        if (av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout) < 0 ||
            av_frame_get_buffer(frame.get(), 0) < 0)
            return false;
        const uint8_t* in[] = {reinterpret_cast<const uint8_t*>(sample.audio.data())};
        const int converted = swr_convert(resampler.get(), frame->data, capacity, in, int(frames));
        if (converted < 0)
            return false;
        frame->nb_samples = converted;
        frame->pts = firstAudioPts;
        const double seconds = relative.seconds() + double(frames) / sample.sampleRate;
        job.frame = std::move(frame);
        if (!enqueue(std::move(job), seconds))
            return false;
        audioFramesIn += frames;
        return true;
    }
    case Kind::passthrough: {
        const auto* encoded = static_cast<const FFmpegEncodedSample*>(sample.encoded.get());
        if (!encoded || !encoded->packet)
            return false;
        PacketPtr packet(av_packet_clone(encoded->packet.get()));
        if (!packet)
            return false;
        // Stamps relative to the session, in the stream's own time base.
        const qint64 shift = av_rescale(state.sessionStart.value, encoded->timeBase.den,
                                        state.sessionStart.timescale * encoded->timeBase.num);
        if (packet->pts != AV_NOPTS_VALUE)
            packet->pts -= shift;
        if (packet->dts != AV_NOPTS_VALUE)
            packet->dts -= shift;
        sourceTimeBase = encoded->timeBase;
        job.packet = std::move(packet);
        return enqueue(std::move(job), relative.seconds());
    }
    }
    return false;
}

void FFmpegMovieFileWriter::Input::markAsFinished() {
    {
        std::lock_guard lock(state.mutex);
        if (finished)
            return;
        finished = true;
        if (state.status == Status::writing) {
            Job job;
            job.input = this;
            job.finishInput = true;
            state.jobs.push_back(std::move(job));
        }
    }
    stopRequests();
    state.wake.notify_one();
    // The others may have waited for this one.
    state.announce();
}

void FFmpegMovieFileWriter::State::announce() {
    for (const auto& input : inputs)
        input->announce();
}

bool FFmpegMovieFileWriter::State::writePackets(Input& input) {
    while (true) {
        const int received = avcodec_receive_packet(input.codec.get(), input.packet.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0) {
            std::lock_guard lock(mutex);
            fail(QStringLiteral("encoding failed: ") + errorText(received));
            return false;
        }
        // Each frame lasts one nominal interval, the last one included.
        if (input.packet->duration == 0 && input.kind == Input::Kind::video && input.codec->framerate.num > 0)
            input.packet->duration =
                av_rescale_q(1, av_inv_q(input.codec->framerate), input.codec->time_base);
        av_packet_rescale_ts(input.packet.get(), input.codec->time_base, input.stream->time_base);
        PacketPtr packet(av_packet_alloc());
        if (!packet) {
            std::lock_guard lock(mutex);
            fail(QStringLiteral("writing the movie failed: ") + errorText(AVERROR(ENOMEM)));
            return false;
        }
        av_packet_move_ref(packet.get(), input.packet.get());
        if (!writeInOrder(input, std::move(packet)))
            return false;
    }
}

bool FFmpegMovieFileWriter::State::writeInOrder(Input& input, PacketPtr packet) {
    // A packet's duration is where the muxer starts the next fragment of its track. Frames
    // come a little early or late and the encoders give nominal durations: one that ran past
    // the next packet's stamp made the muxer move that packet and drop its time stamp.
    if (input.held) {
        if (packet->dts != AV_NOPTS_VALUE && input.held->dts != AV_NOPTS_VALUE &&
            packet->dts > input.held->dts)
            input.held->duration = packet->dts - input.held->dts;
        if (!writeHeld(input))
            return false;
    }
    input.held = std::move(packet);
    return true;
}

bool FFmpegMovieFileWriter::State::writeHeld(Input& input) {
    if (!input.held)
        return true;
    const PacketPtr packet = std::move(input.held);
    packet->stream_index = input.stream->index;
    const int written = av_write_frame(format.get(), packet.get());
    if (written < 0) {
        std::lock_guard lock(mutex);
        fail(QStringLiteral("writing the movie failed: ") + errorText(written));
        return false;
    }
    // A fragment may have closed: hand it to the system now, so a crash keeps it.
    if (fragmentSeconds > 0 && (input.kind == Input::Kind::video || !hasVideo))
        avio_flush(format->pb);
    return true;
}

bool FFmpegMovieFileWriter::State::encodeAudio(Input& input, bool flush) {
    AVCodecContext* codec = input.codec.get();
    const int frameSize = codec->frame_size > 0 ? codec->frame_size : 1024;
    while (av_audio_fifo_size(input.fifo.get()) >= frameSize ||
           (flush && av_audio_fifo_size(input.fifo.get()) > 0)) {
        const int count = std::min(frameSize, av_audio_fifo_size(input.fifo.get()));
        FramePtr frame(av_frame_alloc());
        frame->format = codec->sample_fmt;
        frame->sample_rate = codec->sample_rate;
        frame->nb_samples = count;
        if (av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout) < 0 ||
            av_frame_get_buffer(frame.get(), 0) < 0 ||
            av_audio_fifo_read(input.fifo.get(), reinterpret_cast<void**>(frame->data), count) < count) {
            std::lock_guard lock(mutex);
            fail(QStringLiteral("audio buffering failed"));
            return false;
        }
        frame->pts = input.nextAudioPts;
        input.nextAudioPts += count;
        const int sent = avcodec_send_frame(codec, frame.get());
        if (sent < 0) {
            std::lock_guard lock(mutex);
            fail(QStringLiteral("audio encoding failed: ") + errorText(sent));
            return false;
        }
        if (!writePackets(input))
            return false;
    }
    return true;
}

bool FFmpegMovieFileWriter::State::encodeWholeFrame(Input& input, FramePtr& frame) {
    AVCodecContext* codec = input.codec.get();
    const int frameSize = codec->frame_size > 0 ? codec->frame_size : 1024;
    // A buffer of exactly one encoder frame with nothing waiting before it (what the audio
    // recorder hands in) is encoded as it is, sparing two copies through the queue of
    // samples and a frame made for each.
    if (frame->nb_samples != frameSize || av_audio_fifo_size(input.fifo.get()) > 0)
        return true;
    frame->pts = input.nextAudioPts;
    input.nextAudioPts += frameSize;
    const int sent = avcodec_send_frame(codec, frame.get());
    frame.reset();
    if (sent < 0) {
        std::lock_guard lock(mutex);
        fail(QStringLiteral("audio encoding failed: ") + errorText(sent));
        return false;
    }
    return writePackets(input);
}

bool FFmpegMovieFileWriter::State::perform(Job& job) {
    Input& input = *job.input;
    switch (input.kind) {
    case Input::Kind::video:
        if (job.finishInput) {
            avcodec_send_frame(input.codec.get(), nullptr);
            return writePackets(input) && writeHeld(input);
        }
        if (const int sent = avcodec_send_frame(input.codec.get(), job.frame.get()); sent < 0) {
            std::lock_guard lock(mutex);
            fail(QStringLiteral("video encoding failed: ") + errorText(sent));
            return false;
        }
        return writePackets(input);
    case Input::Kind::audio:
        if (job.finishInput) {
            if (input.nextAudioPts < 0)
                return true;
            if (!encodeAudio(input, true))
                return false;
            avcodec_send_frame(input.codec.get(), nullptr);
            return writePackets(input) && writeHeld(input);
        }
        if (input.nextAudioPts < 0)
            input.nextAudioPts = job.frame->pts;
        if (!encodeWholeFrame(input, job.frame))
            return false;
        if (!job.frame)
            return true;
        if (av_audio_fifo_write(input.fifo.get(), reinterpret_cast<void**>(job.frame->data),
                                job.frame->nb_samples) < job.frame->nb_samples) {
            std::lock_guard lock(mutex);
            fail(QStringLiteral("audio buffering failed"));
            return false;
        }
        return encodeAudio(input, false);
    case Input::Kind::passthrough: {
        if (job.finishInput)
            return writeHeld(input);
        av_packet_rescale_ts(job.packet.get(), input.sourceTimeBase, input.stream->time_base);
        job.packet->pos = -1;
        return writeInOrder(input, std::move(job.packet));
    }
    }
    return true;
}

void FFmpegMovieFileWriter::State::run() {
    while (true) {
        Job job;
        bool writing = false;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return cancelled || ending || !jobs.empty(); });
            if (cancelled)
                return;
            if (jobs.empty()) {
                // Ending with everything written.
                break;
            }
            job = std::move(jobs.front());
            jobs.pop_front();
            if (!job.finishInput) {
                --job.input->queued;
                if (job.frame && job.input->kind == Input::Kind::audio)
                    job.input->queuedAudioFrames -= job.frame->nb_samples;
            }
            writing = status == Status::writing;
        }
        const bool ok = writing && perform(job);
        announce();
        if (!ok) {
            std::lock_guard lock(mutex);
            if (status == Status::failed)
                return;
        }
    }
    // Whatever an input still holds back (one that was never marked as finished).
    bool flushed = true;
    for (const auto& input : inputs)
        flushed = writeHeld(*input) && flushed;
    if (!flushed)
        return;
    const int trailer = av_write_trailer(format.get());
    std::lock_guard lock(mutex);
    if (trailer < 0)
        fail(QStringLiteral("closing the movie failed: ") + errorText(trailer));
    else if (format->pb && format->pb->error < 0)
        fail(QStringLiteral("writing the movie failed: ") + errorText(format->pb->error));
    if (status == Status::writing)
        status = Status::completed;
}

FFmpegMovieFileWriter::FFmpegMovieFileWriter(const QString& path, MovieContainer container,
                                             double fragmentSeconds)
    : state_(std::make_shared<State>()) {
    state_->path = path;
    state_->fragmentSeconds = fragmentSeconds;
    const QByteArray encoded = QFile::encodeName(path);
    AVFormatContext* raw = nullptr;
    const int made =
        avformat_alloc_output_context2(&raw, nullptr, ffmpegMuxerName(container), encoded.constData());
    if (made < 0 || !raw)
        throw MovieFileError(("cannot make a movie writer: " + errorText(made)).toStdString());
    state_->format.reset(raw);
    if (const int opened = avio_open(&state_->format->pb, encoded.constData(), AVIO_FLAG_WRITE); opened < 0)
        throw MovieFileError(("cannot create " + path + ": " + errorText(opened)).toStdString());
}

void warmVideoEncoder(const MovieVideoSettings& settings) {
    if (settings.width <= 0 || settings.height <= 0 || settings.width % 2 || settings.height % 2)
        return;
    if (const AVCodec* encoder = avcodec_find_encoder_by_name("libx264")) {
        int error = 0;
        openVideoEncoder(*encoder, settings, true, error);
    }
}

FFmpegMovieFileWriter::~FFmpegMovieFileWriter() {
    cancelWriting();
}

MovieSampleInput* FFmpegMovieFileWriter::addVideoInput(const MovieVideoSettings& settings) {
    State& s = *state_;
    if (s.status != Status::unknown)
        return nullptr;
    if (settings.width <= 0 || settings.height <= 0 || settings.width % 2 || settings.height % 2)
        return s.refuse(QStringLiteral("no video of %1x%2 pixels: the sides must be even and not zero")
                            .arg(settings.width)
                            .arg(settings.height));
    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    if (!encoder)
        return s.refuse(QStringLiteral("FFmpeg has no libx264 encoder"));
    auto input = std::make_unique<Input>(s, Input::Kind::video);
    input->realTime = settings.realTime;
    const int fps = std::max(settings.fps, 1);
    int opened = 0;
    input->codec =
        openVideoEncoder(*encoder, settings, (s.format->oformat->flags & AVFMT_GLOBALHEADER) != 0, opened);
    if (!input->codec)
        return s.refuse(QStringLiteral("the H.264 encoder refused %1x%2 pixels at %3 fps: %4")
                            .arg(settings.width)
                            .arg(settings.height)
                            .arg(fps)
                            .arg(errorText(opened)));
    AVCodecContext* codec = input->codec.get();
    input->stream = avformat_new_stream(s.format.get(), nullptr);
    if (!input->stream || avcodec_parameters_from_context(input->stream->codecpar, codec) < 0)
        return s.refuse(QStringLiteral("the movie cannot take a video track"));
    input->stream->time_base = videoTimeBase;
    input->stream->avg_frame_rate = codec->framerate;
    s.hasVideo = true;
    input->capacity = videoQueueCapacity(settings.width, settings.height, fps);
    s.inputs.push_back(std::move(input));
    return s.inputs.back().get();
}

MovieSampleInput* FFmpegMovieFileWriter::addAudioInput(const MovieAudioSettings& settings) {
    State& s = *state_;
    if (s.status != Status::unknown || settings.sampleRate <= 0 || settings.channels <= 0)
        return nullptr;
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!encoder)
        return s.refuse(QStringLiteral("FFmpeg has no AAC encoder"));
    auto input = std::make_unique<Input>(s, Input::Kind::audio);
    input->realTime = settings.realTime;
    input->codec.reset(avcodec_alloc_context3(encoder));
    AVCodecContext* codec = input->codec.get();
    codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec->sample_rate = settings.sampleRate;
    av_channel_layout_default(&codec->ch_layout, settings.channels);
    codec->bit_rate = settings.bitRate;
    codec->time_base = AVRational{1, settings.sampleRate};
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int opened = avcodec_open2(codec, encoder, nullptr); opened < 0)
        return s.refuse(QStringLiteral("the AAC encoder refused %1 channels at %2 Hz: %3")
                            .arg(settings.channels)
                            .arg(settings.sampleRate)
                            .arg(errorText(opened)));
    input->fifo.reset(av_audio_fifo_alloc(codec->sample_fmt, settings.channels, codec->frame_size * 4));
    input->stream = avformat_new_stream(s.format.get(), nullptr);
    if (!input->fifo || !input->stream || avcodec_parameters_from_context(input->stream->codecpar, codec) < 0)
        return s.refuse(QStringLiteral("the movie cannot take a sound track"));
    input->stream->time_base = codec->time_base;
    s.inputs.push_back(std::move(input));
    return s.inputs.back().get();
}

MovieSampleInput* FFmpegMovieFileWriter::addPassthroughInput(const MovieSampleOutput& source) {
    State& s = *state_;
    const auto* passthrough = dynamic_cast<const FFmpegPassthroughSource*>(&source);
    if (s.status != Status::unknown || !passthrough || !passthrough->parameters())
        return nullptr;
    auto input = std::make_unique<Input>(s, Input::Kind::passthrough);
    input->realTime = false;
    input->stream = avformat_new_stream(s.format.get(), nullptr);
    if (!input->stream || avcodec_parameters_copy(input->stream->codecpar, passthrough->parameters()) < 0)
        return nullptr;
    input->stream->codecpar->codec_tag = 0;
    input->stream->time_base = passthrough->timeBase();
    input->sourceTimeBase = passthrough->timeBase();
    s.inputs.push_back(std::move(input));
    return s.inputs.back().get();
}

bool FFmpegMovieFileWriter::startWriting() {
    State& s = *state_;
    if (s.status != Status::unknown)
        return false;
    AVDictionary* options = nullptr;
    if (s.fragmentSeconds > 0) {
        // A fragment at every key frame (the encoder makes one every 2 * fps frames) and
        // at the latest after the fragment length; the header needs no index at the end.
        // The header waits for the first fragment, so that it can tell the encoders' delays
        // (the AAC priming) and the tracks stay in step.
        av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+delay_moov+default_base_moof", 0);
        av_dict_set_int(&options, "frag_duration", qint64(s.fragmentSeconds * 1e6), 0);
    }
    const int written = avformat_write_header(s.format.get(), &options);
    av_dict_free(&options);
    if (written < 0) {
        s.status = Status::failed;
        s.failure = QStringLiteral("cannot start the movie: ") + errorText(written);
        return false;
    }
    s.status = Status::writing;
    s.worker = std::thread([state = state_.get()] { state->run(); });
    return true;
}

void FFmpegMovieFileWriter::startSession(const MediaTime& sourceTime) {
    {
        std::lock_guard lock(state_->mutex);
        state_->sessionStart = sourceTime;
    }
    state_->announce();
}

MovieFileWriter::Status FFmpegMovieFileWriter::finishWriting() {
    State& s = *state_;
    for (const auto& input : s.inputs)
        input->markAsFinished();
    {
        std::lock_guard lock(s.mutex);
        if (s.status != Status::writing && !s.worker.joinable())
            return s.status;
        s.ending = true;
    }
    s.wake.notify_one();
    if (s.worker.joinable())
        s.worker.join();
    // The file is closed here, so that what the status says is on disk.
    if (s.format && s.format->pb)
        avio_closep(&s.format->pb);
    std::lock_guard lock(s.mutex);
    return s.status;
}

void FFmpegMovieFileWriter::cancelWriting() {
    State& s = *state_;
    {
        std::lock_guard lock(s.mutex);
        s.cancelled = true;
        if (s.status == Status::writing || s.status == Status::unknown)
            s.status = Status::cancelled;
    }
    for (const auto& input : s.inputs) {
        std::lock_guard lock(s.mutex);
        input->finished = true;
    }
    s.wake.notify_one();
    if (s.worker.joinable())
        s.worker.join();
    if (s.format && s.format->pb)
        avio_closep(&s.format->pb);
}

MovieFileWriter::Status FFmpegMovieFileWriter::status() const {
    std::lock_guard lock(state_->mutex);
    return state_->status;
}

std::optional<QString> FFmpegMovieFileWriter::error() const {
    std::lock_guard lock(state_->mutex);
    return state_->failure;
}

const char* ffmpegMuxerName(MovieContainer container) {
    switch (container) {
    case MovieContainer::mpeg4:
        return "mp4";
    case MovieContainer::appleM4A:
        return "ipod";
    case MovieContainer::quickTime:
        break;
    }
    return "mov";
}
