#include "platform/linux/FFmpegFirstFrame.h"

#include "platform/linux/FFmpegHandles.h"
#include "platform/linux/ScaledImage.h"

extern "C" {
#include <libavutil/display.h>
}

#include <QTransform>
#include <cmath>
#include <memory>

namespace {

QImage toImage(const AVFrame* frame) {
    if (frame->width < 1 || frame->height < 1)
        return {};
    FFmpegHandles::ScalerPtr scaler(
        sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
                       frame->height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler)
        return {};
    return ScaledImage::scale(scaler.get(), frame->data, frame->linesize, frame->height,
                              QSize(frame->width, frame->height), QImage::Format_RGB32);
}

} // namespace

QImage FFmpegFirstFrame::read(const QString& path, int maxPixel) {
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.toLocal8Bit().constData(), nullptr, nullptr) < 0)
        return {};
    FFmpegHandles::FormatPtr format(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0)
        return {};
    const int streamIndex = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (streamIndex < 0)
        return {};
    const AVStream* stream = raw->streams[streamIndex];
    if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)
        return {};
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return {};
    FFmpegHandles::CodecPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return {};
    FFmpegHandles::PacketPtr packet(av_packet_alloc());
    FFmpegHandles::FramePtr frame(av_frame_alloc());
    if (!packet || !frame)
        return {};
    QImage image;
    bool draining = false;
    while (image.isNull()) {
        if (!draining) {
            const int read = av_read_frame(raw, packet.get());
            if (read < 0) {
                draining = true;
                avcodec_send_packet(decoder.get(), nullptr);
            } else {
                const bool ours = packet->stream_index == streamIndex;
                if (ours)
                    avcodec_send_packet(decoder.get(), packet.get());
                av_packet_unref(packet.get());
                if (!ours)
                    continue;
            }
        }
        const int received = avcodec_receive_frame(decoder.get(), frame.get());
        if (received == 0) {
            image = toImage(frame.get());
            if (image.isNull())
                return {};
        } else if (received == AVERROR_EOF || (draining && received == AVERROR(EAGAIN))) {
            return {};
        } else if (received != AVERROR(EAGAIN)) {
            return {};
        }
    }
    // Recordings made with the camera turned carry a display matrix; show them upright.
    size_t sideSize = 0;
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &sideSize);
    if (matrix && sideSize >= 9 * sizeof(int32_t)) {
        const double rotation = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
        if (std::isfinite(rotation) && std::lround(rotation) % 360 != 0)
            image = image.transformed(QTransform().rotate(-rotation));
    }
    if (image.width() > maxPixel || image.height() > maxPixel)
        image = image.scaled(maxPixel, maxPixel, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}
