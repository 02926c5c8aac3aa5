#include "platform/linux/FFmpegAudioTrackReader.h"

#include "platform/linux/FFmpegHandles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <QByteArray>
#include <QFile>
#include <cmath>
#include <vector>

namespace {
using FFmpegHandles::CodecPtr;
using FFmpegHandles::FormatPtr;
using FFmpegHandles::FramePtr;
using FFmpegHandles::PacketPtr;

struct ResamplerFreer {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerFreer>;

FormatPtr openFormat(const QString& path) {
    AVFormatContext* raw = nullptr;
    const QByteArray encoded = QFile::encodeName(path);
    if (avformat_open_input(&raw, encoded.constData(), nullptr, nullptr) < 0)
        return nullptr;
    FormatPtr context(raw);
    if (avformat_find_stream_info(context.get(), nullptr) < 0)
        return nullptr;
    return context;
}
} // namespace

struct FFmpegAudioTrackReader::State {
    FormatPtr format;
    AVStream* stream = nullptr;
    CodecPtr codec;
    ResamplerPtr resampler;
    PacketPtr packet{av_packet_alloc()};
    FramePtr frame{av_frame_alloc()};
    int outRate = 0;
    int outChannels = 0;
    // The layout, format and rate the resampler was made for.
    AVChannelLayout inLayout{};
    int inFormat = -1;
    int inRate = 0;
    qint64 maximumOutputSamples = 0;
    qint64 deliveredSamples = 0;
    bool decoderDrained = false;
    bool endOfFile = false;
    Status status = Status::unknown;

    ~State() { av_channel_layout_uninit(&inLayout); }

    bool configureResampler(const AVChannelLayout& layout, int sampleFormat, int sampleRate) {
        AVChannelLayout source{};
        if (layout.order == AV_CHANNEL_ORDER_UNSPEC || layout.nb_channels <= 0)
            av_channel_layout_default(&source, std::max(1, layout.nb_channels));
        else if (av_channel_layout_copy(&source, &layout) < 0)
            return false;
        AVChannelLayout target{};
        av_channel_layout_default(&target, outChannels);
        SwrContext* raw = nullptr;
        const int made =
            swr_alloc_set_opts2(&raw, &target, AV_SAMPLE_FMT_FLT, outRate, &source,
                                static_cast<AVSampleFormat>(sampleFormat), sampleRate, 0, nullptr);
        ResamplerPtr resampler(raw);
        av_channel_layout_uninit(&target);
        if (made < 0 || !resampler || swr_init(resampler.get()) < 0) {
            av_channel_layout_uninit(&source);
            return false;
        }
        av_channel_layout_uninit(&inLayout);
        inLayout = source;
        inFormat = sampleFormat;
        inRate = sampleRate;
        this->resampler = std::move(resampler);
        return true;
    }

    // Converts whatever the frame (or, without one, the resampler's tail) yields.
    std::optional<AudioSampleBuffer> convert(const AVFrame* input) {
        const int inSamples = input ? input->nb_samples : 0;
        const int capacity = static_cast<int>(swr_get_out_samples(resampler.get(), inSamples)) + 16;
        if (capacity <= 0)
            return std::nullopt;
        std::vector<float> samples(static_cast<size_t>(capacity) * outChannels);
        uint8_t* out[] = {reinterpret_cast<uint8_t*>(samples.data())};
        const int converted =
            swr_convert(resampler.get(), out, capacity,
                        input ? const_cast<const uint8_t**>(input->extended_data) : nullptr, inSamples);
        if (converted < 0) {
            status = Status::failed;
            return std::nullopt;
        }
        qint64 count = converted;
        // Only the range asked for is delivered.
        count = std::min<qint64>(count, maximumOutputSamples - deliveredSamples);
        if (count <= 0)
            return AudioSampleBuffer{AudioSampleFormat::float32, QByteArray()};
        deliveredSamples += count;
        return AudioSampleBuffer::ofFloats(samples.data(), count * outChannels);
    }

    // Decodes the next frame; none at the end of the track or on failure.
    bool nextFrame() {
        while (true) {
            const int received = avcodec_receive_frame(codec.get(), frame.get());
            if (received == 0)
                return true;
            if (received == AVERROR_EOF) {
                decoderDrained = true;
                return false;
            }
            if (received != AVERROR(EAGAIN)) {
                status = Status::failed;
                return false;
            }
            if (endOfFile) {
                decoderDrained = true;
                return false;
            }
            const int read = av_read_frame(format.get(), packet.get());
            if (read == AVERROR_EOF) {
                endOfFile = true;
                avcodec_send_packet(codec.get(), nullptr);
                continue;
            }
            if (read < 0) {
                status = Status::failed;
                return false;
            }
            if (packet->stream_index == stream->index) {
                const int sent = avcodec_send_packet(codec.get(), packet.get());
                // A damaged packet is skipped, as players do; anything else ends the read.
                if (sent < 0 && sent != AVERROR_INVALIDDATA && sent != AVERROR(EAGAIN)) {
                    av_packet_unref(packet.get());
                    status = Status::failed;
                    return false;
                }
            }
            av_packet_unref(packet.get());
        }
    }
};

FFmpegAudioTrackReader::FFmpegAudioTrackReader() : state_(std::make_unique<State>()) {}
FFmpegAudioTrackReader::~FFmpegAudioTrackReader() = default;

bool FFmpegAudioTrackReader::loadAudioTracks(const QString& path) {
    state_->format = openFormat(path);
    if (!state_->format)
        return false;
    for (unsigned i = 0; i < state_->format->nb_streams; ++i) {
        AVStream* stream = state_->format->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            state_->stream = stream;
            break;
        }
    }
    if (!state_->stream)
        return false;
    // Only the audio track is demuxed.
    for (unsigned i = 0; i < state_->format->nb_streams; ++i)
        if (state_->format->streams[i] != state_->stream)
            state_->format->streams[i]->discard = AVDISCARD_ALL;
    return true;
}

void FFmpegAudioTrackReader::makeReader() {
    if (!state_->stream)
        throw AudioReaderError("no audio track loaded");
    const AVCodec* decoder = avcodec_find_decoder(state_->stream->codecpar->codec_id);
    if (!decoder)
        throw AudioReaderError(std::string("no decoder for ") +
                               avcodec_get_name(state_->stream->codecpar->codec_id));
    CodecPtr codec(avcodec_alloc_context3(decoder));
    if (!codec)
        throw AudioReaderError("cannot allocate a decoder");
    int result = avcodec_parameters_to_context(codec.get(), state_->stream->codecpar);
    if (result >= 0)
        result = avcodec_open2(codec.get(), decoder, nullptr);
    if (result < 0)
        throw AudioReaderError(FFmpegHandles::errorText(result).toStdString());
    state_->codec = std::move(codec);
}

bool FFmpegAudioTrackReader::setOutput(int sampleRate, int channels) {
    if (!state_->codec || sampleRate <= 0 || channels <= 0)
        return false;
    state_->outRate = sampleRate;
    state_->outChannels = channels;
    const AVCodecContext* codec = state_->codec.get();
    if (codec->sample_rate <= 0 || codec->sample_fmt == AV_SAMPLE_FMT_NONE)
        return false;
    return state_->configureResampler(codec->ch_layout, codec->sample_fmt, codec->sample_rate);
}

bool FFmpegAudioTrackReader::startReading(double maximumSeconds) {
    if (!state_->resampler || state_->status != Status::unknown)
        return false;
    state_->maximumOutputSamples =
        static_cast<qint64>(std::llround(std::max(0.0, maximumSeconds) * state_->outRate));
    state_->status = Status::reading;
    return true;
}

std::optional<AudioSampleBuffer> FFmpegAudioTrackReader::copyNextChunk() {
    State& s = *state_;
    if (s.status != Status::reading)
        return std::nullopt;
    while (true) {
        if (s.deliveredSamples >= s.maximumOutputSamples) {
            s.status = Status::completed;
            return std::nullopt;
        }
        if (s.decoderDrained) {
            // The resampler's last samples, then the end.
            auto tail = s.convert(nullptr);
            if (s.status == Status::failed)
                return std::nullopt;
            s.status = Status::completed;
            if (tail && tail->data && !tail->data->isEmpty())
                return tail;
            return std::nullopt;
        }
        if (!s.nextFrame()) {
            if (s.status == Status::failed)
                return std::nullopt;
            continue;
        }
        const AVFrame* frame = s.frame.get();
        if (frame->ch_layout.nb_channels != s.inLayout.nb_channels || frame->format != s.inFormat ||
            frame->sample_rate != s.inRate) {
            if (!s.configureResampler(frame->ch_layout, frame->format, frame->sample_rate)) {
                s.status = Status::failed;
                return std::nullopt;
            }
        }
        auto chunk = s.convert(frame);
        av_frame_unref(s.frame.get());
        if (s.status == Status::failed)
            return std::nullopt;
        if (chunk && chunk->data && !chunk->data->isEmpty())
            return chunk;
    }
}

MediaTimeline FFmpegAudioTrackReader::timeline(const QString& path) {
    MediaTimeline timeline;
    FormatPtr format = openFormat(path);
    if (!format)
        return timeline;
    if (format->duration != AV_NOPTS_VALUE && format->duration >= 0)
        timeline.durationSeconds = double(format->duration) / AV_TIME_BASE;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO ||
            (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        // The size as stored: a rotation in the stream's side data is not applied.
        if (stream->codecpar->width > 0)
            timeline.videoSize = QSizeF(stream->codecpar->width, stream->codecpar->height);
        break;
    }
    return timeline;
}

AudioTrackReader::Status FFmpegAudioTrackReader::status() const {
    return state_->status;
}

void FFmpegAudioTrackReader::cancelReading() {
    if (state_->status == Status::reading)
        state_->status = Status::cancelled;
}

std::optional<AudioTrackReaders::Streams> FFmpegAudioTrackReader::probe(const QString& path) {
    FormatPtr format = openFormat(path);
    if (!format)
        return std::nullopt;
    AudioTrackReaders::Streams streams;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* parameters = format->streams[i]->codecpar;
        if (parameters->codec_type == AVMEDIA_TYPE_AUDIO)
            streams.hasAudio = true;
        else if (parameters->codec_type == AVMEDIA_TYPE_VIDEO &&
                 !(format->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC))
            streams.hasVideo = true;
    }
    return streams;
}
