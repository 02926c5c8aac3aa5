#include "shared/preview/AudioTrackReader.h"

#include "shared/preview/linux/FFmpegAudioTrackReader.h"

#include <QMutex>

namespace {
QMutex factoryMutex;
std::function<std::unique_ptr<AudioTrackReader>()>& factorySlot() {
    static std::function<std::unique_ptr<AudioTrackReader>()> factory;
    return factory;
}
} // namespace

std::unique_ptr<AudioTrackReader> AudioTrackReaders::create() {
    std::function<std::unique_ptr<AudioTrackReader>()> factory;
    {
        QMutexLocker lock(&factoryMutex);
        factory = factorySlot();
    }
    if (factory)
        return factory();
    return std::make_unique<FFmpegAudioTrackReader>();
}

void AudioTrackReaders::setFactory(std::function<std::unique_ptr<AudioTrackReader>()> factory) {
    QMutexLocker lock(&factoryMutex);
    factorySlot() = std::move(factory);
}

std::optional<AudioTrackReaders::Streams> AudioTrackReaders::probe(const QString& path) {
    return FFmpegAudioTrackReader::probe(path);
}
