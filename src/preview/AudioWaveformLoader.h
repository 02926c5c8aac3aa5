#pragma once
// Reads an audio file in the background and turns it into at most 240 peak values: the
// first audio track decoded at 8000 Hz mono, one peak per decoded chunk, folded by a
// WaveformAccumulator. Only the first ten minutes are read.
#include <QException>
#include <QFuture>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class AudioTrackReader;

// The read was cancelled by its caller.
class WaveformCancelled : public QException {
public:
    void raise() const override { throw *this; }
    WaveformCancelled* clone() const override { return new WaveformCancelled(*this); }
};

// No reader could be made for the file; carries the decoder's message.
class WaveformReaderError : public QException {
public:
    explicit WaveformReaderError(QString message) : message_(std::move(message)) {}
    void raise() const override { throw *this; }
    WaveformReaderError* clone() const override { return new WaveformReaderError(*this); }
    QString message() const { return message_; }

private:
    QString message_;
};

struct AudioWaveformLoader {
    static constexpr int barCount = 240;
    static constexpr double maximumDuration = 600;
    static constexpr int sampleRate = 8000;

    // The waveform of the file, read on a worker thread: none when the file holds no
    // readable audio, an empty list when no chunk gave a level. The future fails with
    // WaveformReaderError when no reader can be made; cancelling it stops the read.
    static QFuture<std::optional<QList<float>>> waveform(const QString& path);

    // The same read on the calling thread with the given reader; `isCancelled` is asked
    // before every chunk and at the end (WaveformCancelled is thrown then).
    static std::optional<QList<float>> read(const QString& path, AudioTrackReader& reader,
                                            const std::function<bool()>& isCancelled);
};
