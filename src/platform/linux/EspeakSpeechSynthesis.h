#pragma once
#include "platform/SpeechSynthesis.h"

#include <QByteArray>
#include <QObject>
#include <atomic>
#include <memory>

class QAudioSink;
class QBuffer;
class SerialQueue;

// Speech with libespeak-ng: a word is synthesised into memory on a worker of its own
// (espeak keeps global state, so every espeak call runs there), then a QAudioSink plays the
// samples on the main thread. Stopping ends both. Voices list every language espeak gives
// them; mbrola voices whose data is not installed are left out.
class EspeakSpeechSynthesis final : public QObject, public SpeechSynthesis {
    Q_OBJECT
public:
    EspeakSpeechSynthesis();
    ~EspeakSpeechSynthesis() override;

    QList<Voice> voices() const override;
    void speak(const QString& text, const std::optional<Voice>& voice,
               std::function<void(Ending)> ended) override;
    void stop() override;
    bool isSpeaking() const override;

    // 16-bit mono samples of the text; empty when espeak is not usable. Waits for the worker.
    QByteArray synthesize(const QString& text, const std::optional<Voice>& voice);
    int sampleRate() const { return sampleRate_; }

private:
    void play(quint64 utterance, const QByteArray& samples);
    void finish(Ending ending);

    std::unique_ptr<SerialQueue> worker_;
    int sampleRate_ = 0;
    QList<Voice> voices_;
    // Moves on with each utterance and each stop; synthesis of an older one is dropped.
    std::shared_ptr<std::atomic<quint64>> generation_;
    std::function<void(Ending)> ended_;
    QAudioSink* sink_ = nullptr;
    QBuffer* buffer_ = nullptr;
    bool synthesizing_ = false;
};
