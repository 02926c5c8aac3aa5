#include "preview/AudioWaveformLoader.h"

#include "platform/AudioSampleBuffer.h"
#include "platform/AudioTrackReader.h"
#include "preview/WaveformAccumulator.h"

#include <QPromise>
#include <QtConcurrent>

std::optional<QList<float>> AudioWaveformLoader::read(const QString& path, AudioTrackReader& reader,
                                                      const std::function<bool()>& isCancelled) {
    struct Finish {
        AudioTrackReader& reader;
        ~Finish() {
            if (reader.status() == AudioTrackReader::Status::reading)
                reader.cancelReading();
        }
    } finish{reader};

    if (!reader.loadAudioTracks(path))
        return std::nullopt;
    try {
        reader.makeReader();
    } catch (const AudioReaderError& error) {
        throw WaveformReaderError(QString::fromUtf8(error.what()));
    }
    if (!reader.setOutput(sampleRate, 1))
        return std::nullopt;
    if (!reader.startReading(maximumDuration))
        return std::nullopt;

    WaveformAccumulator accumulator(barCount);
    while (true) {
        if (isCancelled && isCancelled())
            throw WaveformCancelled();
        const auto chunk = reader.copyNextChunk();
        if (!chunk)
            break;
        if (const auto peak = chunk->peakLevel())
            accumulator.add(*peak);
    }
    if (isCancelled && isCancelled())
        throw WaveformCancelled();
    const auto status = reader.status();
    if (status != AudioTrackReader::Status::completed && status != AudioTrackReader::Status::reading)
        return std::nullopt;
    return accumulator.samples();
}

QFuture<std::optional<QList<float>>> AudioWaveformLoader::waveform(const QString& path) {
    return QtConcurrent::run([path](QPromise<std::optional<QList<float>>>& promise) {
        auto reader = AudioTrackReaders::create();
        try {
            promise.addResult(read(path, *reader, [&promise] { return promise.isCanceled(); }));
        } catch (const WaveformCancelled&) {
            // The future is cancelled already; nothing to deliver.
        }
    });
}
