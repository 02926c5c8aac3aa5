#include "platform/linux/FFmpegMovieReader.h"

#include "platform/linux/FFmpegHandles.h"
#include "platform/linux/ScaledImage.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using FFmpegHandles::CodecPtr;
using FFmpegHandles::FormatPtr;
using FFmpegHandles::FramePtr;
using FFmpegHandles::PacketPtr;

// Opens the file and finds its first video track (cover pictures are not a track).
struct Demuxer {
    FormatPtr format;
    int stream = -1;

    static Demuxer open(const QByteArray& path) {
        AVFormatContext* raw = nullptr;
        int result = avformat_open_input(&raw, path.constData(), nullptr, nullptr);
        if (result < 0)
            throw MovieReaderError(("Cannot open movie: " + FFmpegHandles::errorText(result)).toStdString());
        Demuxer demuxer;
        demuxer.format.reset(raw);
        result = avformat_find_stream_info(raw, nullptr);
        if (result < 0)
            throw MovieReaderError(
                ("Cannot read movie streams: " + FFmpegHandles::errorText(result)).toStdString());
        for (unsigned i = 0; i < raw->nb_streams; ++i) {
            const AVStream* stream = raw->streams[i];
            if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
                !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
                demuxer.stream = static_cast<int>(i);
                break;
            }
        }
        return demuxer;
    }

    AVStream* videoStream() const { return format->streams[stream]; }
};

AVPixelFormat withoutDeprecatedRange(AVPixelFormat format, bool& fullRange) {
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        fullRange = true;
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        fullRange = true;
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        fullRange = true;
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        fullRange = true;
        return AV_PIX_FMT_YUV440P;
    default:
        return format;
    }
}

// One decoding pass over the video track from a given point.
class DecodePass {
public:
    explicit DecodePass(const QByteArray& path) : m_demuxer(Demuxer::open(path)) {
        if (m_demuxer.stream < 0)
            return;
        const AVStream* stream = m_demuxer.videoStream();
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!codec)
            return;
        m_codec.reset(avcodec_alloc_context3(codec));
        if (!m_codec || avcodec_parameters_to_context(m_codec.get(), stream->codecpar) < 0)
            return;
        m_codec->thread_count = 0;
        m_codec->pkt_timebase = stream->time_base;
        if (avcodec_open2(m_codec.get(), codec, nullptr) < 0) {
            m_codec.reset();
            return;
        }
        m_packet.reset(av_packet_alloc());
        m_frame.reset(av_frame_alloc());
    }

    bool isReady() const { return m_codec && m_packet && m_frame; }

    void seek(double seconds) {
        const AVRational base = m_demuxer.videoStream()->time_base;
        const auto timestamp = static_cast<int64_t>(std::llround(seconds * base.den / base.num));
        if (av_seek_frame(m_demuxer.format.get(), m_demuxer.stream, timestamp, AVSEEK_FLAG_BACKWARD) >= 0)
            avcodec_flush_buffers(m_codec.get());
    }

    // The next decoded frame, or null when the track is exhausted.
    const AVFrame* next() {
        for (;;) {
            av_frame_unref(m_frame.get());
            const int received = avcodec_receive_frame(m_codec.get(), m_frame.get());
            if (received == 0)
                return m_frame.get();
            if (received != AVERROR(EAGAIN) || m_flushing)
                return nullptr;
            const int read = av_read_frame(m_demuxer.format.get(), m_packet.get());
            if (read < 0) {
                avcodec_send_packet(m_codec.get(), nullptr);
                m_flushing = true;
                continue;
            }
            // A damaged packet is skipped; the decoder goes on with the next one.
            if (m_packet->stream_index == m_demuxer.stream)
                avcodec_send_packet(m_codec.get(), m_packet.get());
            av_packet_unref(m_packet.get());
        }
    }

    // Decodes forward to the first frame at or after the time (the last frame when the
    // track ends first). A screen recording may have a single keyframe, so the keyframe
    // before the time alone would show the wrong part of the recording.
    const AVFrame* decodeUntil(double seconds) {
        if (!m_held)
            m_held.reset(av_frame_alloc());
        if (!m_held)
            return nullptr;
        bool any = m_held->buf[0] != nullptr;
        while (const AVFrame* frame = next()) {
            av_frame_unref(m_held.get());
            if (av_frame_ref(m_held.get(), frame) < 0)
                return nullptr;
            any = true;
            if (timeOf(frame) >= seconds - 0.0005)
                break;
        }
        return any ? m_held.get() : nullptr;
    }

    // Time of the last decoded frame; minus infinity before the first.
    double position() const { return m_decodedAny ? m_lastTime : -std::numeric_limits<double>::infinity(); }

    double timeOf(const AVFrame* frame) const {
        m_decodedAny = true;
        int64_t timestamp = frame->best_effort_timestamp;
        if (timestamp == AV_NOPTS_VALUE)
            timestamp = frame->pts;
        if (timestamp == AV_NOPTS_VALUE)
            return m_lastTime;
        m_lastTime = static_cast<double>(timestamp) * av_q2d(m_demuxer.videoStream()->time_base);
        return m_lastTime;
    }

    // The frame converted to BGRA (QImage::Format_ARGB32) at the given size.
    QImage toImage(const AVFrame* frame, int width, int height) {
        if (width < 1 || height < 1 || frame->width < 1 || frame->height < 1)
            return {};
        bool fullRange = frame->color_range == AVCOL_RANGE_JPEG;
        const AVPixelFormat format =
            withoutDeprecatedRange(static_cast<AVPixelFormat>(frame->format), fullRange);
        const int flags =
            (width == frame->width && height == frame->height) ? SWS_BICUBIC | SWS_ACCURATE_RND : SWS_BICUBIC;
        m_scaler.reset(sws_getCachedContext(m_scaler.release(), frame->width, frame->height, format, width,
                                            height, AV_PIX_FMT_BGRA, flags, nullptr, nullptr, nullptr));
        if (!m_scaler)
            return {};
        const int colorspace = frame->colorspace <= AVCOL_SPC_BT2020_CL ? frame->colorspace : SWS_CS_DEFAULT;
        sws_setColorspaceDetails(m_scaler.get(), sws_getCoefficients(colorspace), fullRange ? 1 : 0,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        return ScaledImage::scale(m_scaler.get(), frame->data, frame->linesize, frame->height,
                                  QSize(width, height), QImage::Format_ARGB32);
    }

private:
    Demuxer m_demuxer;
    CodecPtr m_codec;
    PacketPtr m_packet;
    FramePtr m_frame;
    FFmpegHandles::ScalerPtr m_scaler;
    FramePtr m_held;
    bool m_flushing = false;
    mutable bool m_decodedAny = false;
    mutable double m_lastTime = 0;
};

} // namespace

struct FFmpegMovieReader::Private {
    QByteArray path;
    bool hasVideo = false;
    std::unique_ptr<DecodePass> reading;
    std::unique_ptr<DecodePass> sampling; // kept so that later times decode on from here
};

FFmpegMovieReader::FFmpegMovieReader(const QString& path) : d(std::make_unique<Private>()) {
    d->path = path.toUtf8();
    d->hasVideo = Demuxer::open(d->path).stream >= 0;
}

FFmpegMovieReader::~FFmpegMovieReader() = default;

bool FFmpegMovieReader::hasVideoTrack() const {
    return d->hasVideo;
}

std::optional<std::vector<double>> FFmpegMovieReader::videoFrameTimes() {
    try {
        Demuxer demuxer = Demuxer::open(d->path);
        if (demuxer.stream < 0)
            return std::nullopt;
        const double base = av_q2d(demuxer.videoStream()->time_base);
        PacketPtr packet(av_packet_alloc());
        if (!packet)
            return std::nullopt;
        std::vector<double> times;
        int result = 0;
        while ((result = av_read_frame(demuxer.format.get(), packet.get())) >= 0) {
            if (packet->stream_index == demuxer.stream && packet->size > 0 && packet->pts != AV_NOPTS_VALUE &&
                !(packet->flags & AV_PKT_FLAG_DISCARD))
                times.push_back(static_cast<double>(packet->pts) * base);
            av_packet_unref(packet.get());
        }
        if (result != AVERROR_EOF)
            return std::nullopt;
        std::sort(times.begin(), times.end());
        return times;
    } catch (const MovieReaderError&) {
        return std::nullopt;
    }
}

QImage FFmpegMovieReader::frameNear(double seconds, int maxSide) {
    try {
        if (!d->sampling || !(d->sampling->position() <= seconds)) {
            d->sampling = std::make_unique<DecodePass>(d->path);
            if (!d->sampling->isReady()) {
                d->sampling.reset();
                return {};
            }
            d->sampling->seek(seconds);
        }
        const AVFrame* frame = d->sampling->decodeUntil(seconds);
        if (!frame || frame->width < 1 || frame->height < 1)
            return {};
        const double scale = std::min({static_cast<double>(std::max(maxSide, 1)) / frame->width,
                                       static_cast<double>(std::max(maxSide, 1)) / frame->height, 1.0});
        const int width = std::max(1, static_cast<int>(std::lround(frame->width * scale)));
        const int height = std::max(1, static_cast<int>(std::lround(frame->height * scale)));
        return d->sampling->toImage(frame, width, height);
    } catch (const MovieReaderError&) {
        d->sampling.reset();
        return {};
    }
}

bool FFmpegMovieReader::startReading() {
    d->reading.reset();
    try {
        auto pass = std::make_unique<DecodePass>(d->path);
        if (!pass->isReady())
            return false;
        d->reading = std::move(pass);
        return true;
    } catch (const MovieReaderError&) {
        return false;
    }
}

std::optional<MovieFrame> FFmpegMovieReader::readNextFrame() {
    if (!d->reading)
        return std::nullopt;
    const AVFrame* frame = d->reading->next();
    if (!frame)
        return std::nullopt;
    MovieFrame result;
    result.timeSeconds = d->reading->timeOf(frame);
    result.image = d->reading->toImage(frame, frame->width, frame->height);
    return result;
}

void FFmpegMovieReader::cancelReading() {
    d->reading.reset();
}
