#include "preview/AudioWaveformLoader.h"

#include "platform/AudioTrackReader.h"
#include "preview/CaptureEngine.h"
#include "preview/WaveformAccumulator.h"
#include "shared/services/SecurityScopedFileAccess.h"

#include <QPromise>
#include <QtConcurrent>

std::optional<QList<float>> AudioWaveformLoader::read(const QString& path, AudioTrackReader& reader,
                                                      const std::function<bool()>& isCancelled) {
    const SecurityScopedFileAccess::Handle access = SecurityScopedFileAccess::begin({path});
    struct Finish {
        const SecurityScopedFileAccess::Handle& access;
        AudioTrackReader& reader;
        ~Finish() {
            if (reader.status() == AudioTrackReader::Status::reading)
                reader.cancelReading();
            access.stop();
        }
    } finish{access, reader};

    const QList<QUrl> urls = access.urls();
    const QString localPath = urls.isEmpty() ? path : urls.first().toLocalFile();
    if (!reader.loadAudioTracks(localPath))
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
        if (const auto peak = CaptureEngine::peakLevel(*chunk))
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
