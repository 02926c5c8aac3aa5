#include "platform/linux/FFmpegMovieFileReader.h"
#include "platform/linux/FFmpegMovieFileWriter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <QFile>
#include <algorithm>
#include <deque>

namespace {

using namespace FFmpegHandles;

// Sample frames the mixed output hands on at a time.
constexpr qint64 mixChunkFrames = 1024;
constexpr qint64 mixMaximumFrames = 4096;

FormatPtr openInput(const QString& path, QString& failure) {
    AVFormatContext* raw = nullptr;
    const QByteArray encoded = QFile::encodeName(path);
    if (const int opened = avformat_open_input(&raw, encoded.constData(), nullptr, nullptr); opened < 0) {
        failure = QStringLiteral("cannot open ") + path + QStringLiteral(": ") + errorText(opened);
        return nullptr;
    }
    FormatPtr context(raw);
    if (const int found = avformat_find_stream_info(context.get(), nullptr); found < 0) {
        failure =
            QStringLiteral("cannot read the streams of ") + path + QStringLiteral(": ") + errorText(found);
        return nullptr;
    }
    return context;
}

bool isVideo(const AVStream* stream) {
    return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
           !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

} // namespace

class PassthroughOutput;
class MixOutput;

struct FFmpegMovieFileReader::State {
    FormatPtr format;
    int videoStream = -1;
    std::vector<int> audioStreams;
    std::unique_ptr<PassthroughOutput> video;
    std::unique_ptr<MixOutput> mix;
    Status status = Status::unknown;
    std::optional<QString> failure;
    bool endOfFile = false;
    int exhaustedOutputs = 0;
    PacketPtr packet{av_packet_alloc()};

    void fail(const QString& text) {
        if (status == Status::reading) {
            status = Status::failed;
            failure = text;
        }
    }
    // Reads one packet and hands it to the output that wants it; false at the end or on failure.
    bool demuxOne();
    void outputExhausted();
};

class PassthroughOutput final : public FFmpegPassthroughSource {
public:
    PassthroughOutput(FFmpegMovieFileReader::State& state, AVStream* stream)
        : state_(state), stream_(stream) {}
    const AVCodecParameters* parameters() const override { return stream_->codecpar; }
    AVRational timeBase() const override { return stream_->time_base; }

    std::optional<MovieSample> copyNextSample() override {
        while (queue_.empty() && state_.status == MovieFileReader::Status::reading && !state_.endOfFile)
            if (!state_.demuxOne())
                break;
        if (state_.status != MovieFileReader::Status::reading || queue_.empty()) {
            if (!exhausted_ && state_.status == MovieFileReader::Status::reading) {
                exhausted_ = true;
                state_.outputExhausted();
            }
            return std::nullopt;
        }
        auto encoded = std::make_shared<FFmpegEncodedSample>();
        encoded->packet = std::move(queue_.front());
        encoded->timeBase = stream_->time_base;
        queue_.pop_front();
        const AVPacket* packet = encoded->packet.get();
        const qint64 stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        MovieSample sample;
        sample.time = MediaTime{stamp * stream_->time_base.num, stream_->time_base.den};
        sample.encoded = std::move(encoded);
        return sample;
    }
    void take(const AVPacket* packet) { queue_.emplace_back(av_packet_clone(packet)); }

private:
    FFmpegMovieFileReader::State& state_;
    AVStream* stream_;
    std::deque<PacketPtr> queue_;
    bool exhausted_ = false;
};

class MixOutput final : public MovieSampleOutput {
public:
    struct Track {
        AVStream* stream = nullptr;
        CodecPtr decoder;
        ResamplerPtr resampler;
        FramePtr frame{av_frame_alloc()};
        std::vector<float> buffer;
        qint64 bufferStart = -1;
        bool ended = false;

        qint64 frames(int channels) const { return qint64(buffer.size()) / channels; }
    };

    MixOutput(FFmpegMovieFileReader::State& state, int sampleRate, int channels)
        : state_(state), rate_(sampleRate), channels_(channels) {}

    bool addTrack(AVStream* stream) {
        const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!decoder)
            return false;
        Track track;
        track.stream = stream;
        track.decoder.reset(avcodec_alloc_context3(decoder));
        if (!track.decoder || avcodec_parameters_to_context(track.decoder.get(), stream->codecpar) < 0 ||
            avcodec_open2(track.decoder.get(), decoder, nullptr) < 0)
            return false;
        tracks_.push_back(std::move(track));
        return true;
    }

    // Decodes one packet of the track of that stream, or (without one) drains every decoder.
    bool take(int streamIndex, const AVPacket* packet) {
        for (Track& track : tracks_) {
            if (packet && track.stream->index != streamIndex)
                continue;
            const int sent = avcodec_send_packet(track.decoder.get(), packet);
            // A damaged packet is skipped, as players do.
            if (sent < 0 && sent != AVERROR_INVALIDDATA && sent != AVERROR_EOF) {
                state_.fail(QStringLiteral("audio decoding failed: ") + errorText(sent));
                return false;
            }
            if (!receive(track))
                return false;
            if (!packet) {
                if (track.resampler && !convert(track, nullptr))
                    return false;
                track.ended = true;
            }
        }
        return true;
    }

    std::optional<MovieSample> copyNextSample() override {
        while (state_.status == MovieFileReader::Status::reading) {
            if (auto sample = mixed())
                return sample;
            if (done_)
                break;
            if (!state_.endOfFile) {
                state_.demuxOne();
                continue;
            }
            // The end of the file drained every decoder; what is left is mixed above.
            for (Track& track : tracks_)
                track.ended = true;
            if (auto sample = mixed())
                return sample;
            done_ = true;
        }
        if (done_ && !exhausted_ && state_.status == MovieFileReader::Status::reading) {
            exhausted_ = true;
            state_.outputExhausted();
        }
        return std::nullopt;
    }

private:
    bool receive(Track& track) {
        while (true) {
            const int received = avcodec_receive_frame(track.decoder.get(), track.frame.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            if (received < 0) {
                state_.fail(QStringLiteral("audio decoding failed: ") + errorText(received));
                return false;
            }
            const bool ok = convert(track, track.frame.get());
            av_frame_unref(track.frame.get());
            if (!ok)
                return false;
        }
    }

    bool convert(Track& track, const AVFrame* frame) {
        if (frame && !track.resampler) {
            AVChannelLayout out{};
            av_channel_layout_default(&out, channels_);
            SwrContext* raw = nullptr;
            const int made = swr_alloc_set_opts2(
                &raw, &out, AV_SAMPLE_FMT_FLT, rate_, const_cast<AVChannelLayout*>(&frame->ch_layout),
                AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
            av_channel_layout_uninit(&out);
            track.resampler.reset(raw);
            if (made < 0 || !track.resampler || swr_init(track.resampler.get()) < 0) {
                state_.fail(QStringLiteral("audio conversion failed"));
                return false;
            }
            const qint64 stamp =
                frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : 0;
            track.bufferStart =
                std::max<qint64>(0, av_rescale_q(stamp, track.stream->time_base, AVRational{1, rate_}));
        }
        if (!track.resampler)
            return true;
        const int inSamples = frame ? frame->nb_samples : 0;
        const int capacity = int(swr_get_out_samples(track.resampler.get(), inSamples)) + 16;
        const size_t old = track.buffer.size();
        track.buffer.resize(old + size_t(capacity) * channels_);
        uint8_t* out[] = {reinterpret_cast<uint8_t*>(track.buffer.data() + old)};
        const int converted =
            swr_convert(track.resampler.get(), out, capacity,
                        frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, inSamples);
        if (converted < 0) {
            track.buffer.resize(old);
            state_.fail(QStringLiteral("audio conversion failed: ") + errorText(converted));
            return false;
        }
        track.buffer.resize(old + size_t(converted) * channels_);
        return true;
    }

    // The next chunk every track has reached (or the rest, once all have ended).
    std::optional<MovieSample> mixed() {
        bool allEnded = true;
        for (const Track& track : tracks_) {
            if (!track.ended && track.bufferStart < 0)
                return std::nullopt;
            allEnded = allEnded && track.ended;
        }
        if (position_ < 0) {
            for (const Track& track : tracks_)
                if (track.bufferStart >= 0 && (position_ < 0 || track.bufferStart < position_))
                    position_ = track.bufferStart;
            if (position_ < 0) {
                done_ = allEnded;
                return std::nullopt;
            }
        }
        qint64 end = -1;
        for (const Track& track : tracks_) {
            const qint64 trackEnd = track.bufferStart < 0 ? -1 : track.bufferStart + track.frames(channels_);
            if (!track.ended)
                end = end < 0 ? trackEnd : std::min(end, trackEnd);
        }
        if (allEnded)
            for (const Track& track : tracks_)
                end = std::max(end, track.bufferStart < 0 ? -1 : track.bufferStart + track.frames(channels_));
        const qint64 available = end - position_;
        if (available <= 0 || (!allEnded && available < mixChunkFrames)) {
            if (allEnded)
                done_ = true;
            return std::nullopt;
        }
        const qint64 count = std::min(available, mixMaximumFrames);
        MovieSample sample;
        sample.time = MediaTime{position_, rate_};
        sample.channels = channels_;
        sample.sampleRate = rate_;
        sample.audio.assign(size_t(count * channels_), 0.0f);
        for (Track& track : tracks_) {
            if (track.bufferStart < 0)
                continue;
            const qint64 from = std::max(position_, track.bufferStart);
            const qint64 to = std::min(position_ + count, track.bufferStart + track.frames(channels_));
            for (qint64 f = from; f < to; ++f)
                for (int c = 0; c < channels_; ++c)
                    sample.audio[size_t((f - position_) * channels_ + c)] +=
                        track.buffer[size_t((f - track.bufferStart) * channels_ + c)];
            // What the mix has passed is no longer needed.
            const qint64 used =
                std::clamp<qint64>(position_ + count - track.bufferStart, 0, track.frames(channels_));
            track.buffer.erase(track.buffer.begin(), track.buffer.begin() + used * channels_);
            track.bufferStart += used;
        }
        for (float& value : sample.audio)
            value = std::clamp(value, -1.0f, 1.0f);
        position_ += count;
        return sample;
    }

    FFmpegMovieFileReader::State& state_;
    const int rate_;
    const int channels_;
    std::vector<Track> tracks_;
    qint64 position_ = -1;
    bool done_ = false;
    bool exhausted_ = false;
};

bool FFmpegMovieFileReader::State::demuxOne() {
    if (status != Status::reading || endOfFile)
        return false;
    const int read = av_read_frame(format.get(), packet.get());
    if (read == AVERROR_EOF) {
        endOfFile = true;
        if (mix)
            mix->take(-1, nullptr);
        return false;
    }
    if (read < 0) {
        fail(QStringLiteral("reading the movie failed: ") + errorText(read));
        return false;
    }
    bool ok = true;
    if (packet->stream_index == videoStream && video)
        video->take(packet.get());
    else if (mix &&
             std::find(audioStreams.begin(), audioStreams.end(), packet->stream_index) != audioStreams.end())
        ok = mix->take(packet->stream_index, packet.get());
    av_packet_unref(packet.get());
    return ok;
}

void FFmpegMovieFileReader::State::outputExhausted() {
    const int outputs = (video ? 1 : 0) + (mix ? 1 : 0);
    if (++exhaustedOutputs >= outputs && status == Status::reading)
        status = Status::completed;
}

FFmpegMovieFileReader::FFmpegMovieFileReader(const QString& path) : state_(std::make_unique<State>()) {
    QString failure;
    state_->format = openInput(path, failure);
    if (!state_->format)
        throw MovieFileError(failure.toStdString());
    for (unsigned i = 0; i < state_->format->nb_streams; ++i) {
        const AVStream* stream = state_->format->streams[i];
        if (isVideo(stream) && state_->videoStream < 0)
            state_->videoStream = int(i);
        else if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            state_->audioStreams.push_back(int(i));
    }
}

FFmpegMovieFileReader::~FFmpegMovieFileReader() = default;

int FFmpegMovieFileReader::audioTrackCount() const {
    return int(state_->audioStreams.size());
}

bool FFmpegMovieFileReader::hasVideoTrack() const {
    return state_->videoStream >= 0;
}

MediaTime FFmpegMovieFileReader::videoTrackStart() const {
    if (state_->videoStream < 0)
        return MediaTime::invalid();
    const AVStream* stream = state_->format->streams[state_->videoStream];
    const qint64 start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    return MediaTime{start * stream->time_base.num, stream->time_base.den};
}

MovieSampleOutput* FFmpegMovieFileReader::addVideoPassthroughOutput() {
    if (state_->status != Status::unknown || state_->videoStream < 0 || state_->video)
        return nullptr;
    state_->video =
        std::make_unique<PassthroughOutput>(*state_, state_->format->streams[state_->videoStream]);
    return state_->video.get();
}

MovieSampleOutput* FFmpegMovieFileReader::addAudioMixOutput(int sampleRate, int channels) {
    if (state_->status != Status::unknown || state_->audioStreams.empty() || state_->mix || sampleRate <= 0 ||
        channels <= 0)
        return nullptr;
    auto mix = std::make_unique<MixOutput>(*state_, sampleRate, channels);
    for (const int index : state_->audioStreams)
        if (!mix->addTrack(state_->format->streams[index]))
            return nullptr;
    state_->mix = std::move(mix);
    return state_->mix.get();
}

bool FFmpegMovieFileReader::startReading() {
    if (state_->status != Status::unknown || (!state_->video && !state_->mix))
        return false;
    // Only the tracks read are demuxed.
    for (unsigned i = 0; i < state_->format->nb_streams; ++i) {
        const bool wanted =
            (state_->video && int(i) == state_->videoStream) ||
            (state_->mix && std::find(state_->audioStreams.begin(), state_->audioStreams.end(), int(i)) !=
                                state_->audioStreams.end());
        if (!wanted)
            state_->format->streams[i]->discard = AVDISCARD_ALL;
    }
    state_->status = Status::reading;
    return true;
}

void FFmpegMovieFileReader::cancelReading() {
    if (state_->status == Status::reading)
        state_->status = Status::cancelled;
}

MovieFileReader::Status FFmpegMovieFileReader::status() const {
    return state_->status;
}

std::optional<QString> FFmpegMovieFileReader::error() const {
    return state_->failure;
}

MovieRemuxResult ffmpegRemux(const QString& source, const QString& destination, MovieContainer container) {
    using Outcome = MovieRemuxResult::Outcome;
    QString failure;
    FormatPtr input = openInput(source, failure);
    if (!input)
        return {Outcome::setupFailed, failure};
    const QByteArray encoded = QFile::encodeName(destination);
    const bool audioOnly = container == MovieContainer::appleM4A;
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, ffmpegMuxerName(container), encoded.constData()) < 0 ||
        !raw)
        return {Outcome::setupFailed, QStringLiteral("no MPEG-4 writer")};
    OutputFormatPtr output(raw);
    std::vector<int> mapping(input->nb_streams, -1);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        const AVMediaType type = stream->codecpar->codec_type;
        if (type != AVMEDIA_TYPE_AUDIO && (audioOnly || type != AVMEDIA_TYPE_VIDEO))
            continue;
        AVStream* copy = avformat_new_stream(output.get(), nullptr);
        if (!copy || avcodec_parameters_copy(copy->codecpar, stream->codecpar) < 0)
            return {Outcome::setupFailed, QStringLiteral("cannot copy a track")};
        copy->codecpar->codec_tag = 0;
        copy->time_base = stream->time_base;
        mapping[i] = copy->index;
    }
    const auto failed = [&](Outcome outcome, const QString& text) {
        output.reset();
        QFile::remove(destination);
        return MovieRemuxResult{outcome, text};
    };
    if (const int opened = avio_open(&output->pb, encoded.constData(), AVIO_FLAG_WRITE); opened < 0)
        return failed(Outcome::failed,
                      QStringLiteral("cannot create ") + destination + ": " + errorText(opened));
    AVDictionary* options = nullptr;
    // The index goes first, so the movie plays while it downloads; an audio file is written
    // as the recorder always wrote it, in one pass.
    if (container == MovieContainer::mpeg4)
        av_dict_set(&options, "movflags", "faststart", 0);
    const int header = avformat_write_header(output.get(), &options);
    av_dict_free(&options);
    if (header < 0)
        return failed(Outcome::setupFailed,
                      QStringLiteral("cannot start the MPEG-4 file: ") + errorText(header));
    PacketPtr packet(av_packet_alloc());
    while (true) {
        const int read = av_read_frame(input.get(), packet.get());
        if (read == AVERROR_EOF)
            break;
        if (read < 0)
            return failed(Outcome::failed, QStringLiteral("reading the movie failed: ") + errorText(read));
        const int target = packet->stream_index < int(mapping.size()) ? mapping[packet->stream_index] : -1;
        if (target < 0) {
            av_packet_unref(packet.get());
            continue;
        }
        av_packet_rescale_ts(packet.get(), input->streams[packet->stream_index]->time_base,
                             output->streams[target]->time_base);
        packet->stream_index = target;
        packet->pos = -1;
        const int written = av_interleaved_write_frame(output.get(), packet.get());
        av_packet_unref(packet.get());
        if (written < 0)
            return failed(Outcome::failed,
                          QStringLiteral("writing the MPEG-4 file failed: ") + errorText(written));
    }
    if (const int trailer = av_write_trailer(output.get()); trailer < 0)
        return failed(Outcome::failed,
                      QStringLiteral("closing the MPEG-4 file failed: ") + errorText(trailer));
    if (const int closed = avio_closep(&output->pb); closed < 0)
        return failed(Outcome::failed,
                      QStringLiteral("closing the MPEG-4 file failed: ") + errorText(closed));
    return {Outcome::completed, std::nullopt};
}
