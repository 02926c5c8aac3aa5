#include "platform/linux/EspeakSpeechSynthesis.h"

#include "platform/SerialQueue.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QMediaDevices>
#include <QPointer>
#include <cstring>
#include <espeak-ng/speak_lib.h>
#include <mutex>

namespace {

// What the synthesis callback fills; touched only on the worker.
struct Synthesis {
    QByteArray samples;
    const std::atomic<quint64>* generation = nullptr;
    quint64 wanted = 0;
};
thread_local Synthesis* current = nullptr;

int collect(short* wav, int count, espeak_EVENT*) {
    if (!current)
        return 1;
    // A newer utterance or a stop aborts the synthesis.
    if (current->generation && current->generation->load() != current->wanted)
        return 1;
    if (wav && count > 0)
        current->samples.append(reinterpret_cast<const char*>(wav),
                                qsizetype(count) * qsizetype(sizeof(short)));
    return 0;
}

// espeak lists a voice's languages as (priority byte, NUL-terminated name) pairs, ending
// with a zero priority.
QStringList languagesOf(const char* list) {
    QStringList languages;
    if (!list)
        return languages;
    while (*list) {
        ++list; // priority
        const QString name = QString::fromUtf8(list);
        if (!name.isEmpty())
            languages.append(name);
        list += std::strlen(list) + 1;
    }
    return languages;
}

// espeak keeps one state per process: it is set up once, for the life of the process (it
// cannot start again after ending), and one synthesis runs at a time.
std::mutex espeakLock;

struct EspeakSetup {
    int sampleRate = 0;
    QList<SpeechSynthesis::Voice> voices;
};

const EspeakSetup& espeak() {
    static const EspeakSetup setup = [] {
        std::lock_guard lock(espeakLock);
        EspeakSetup made;
        made.sampleRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (made.sampleRate <= 0)
            return made;
        espeak_SetSynthCallback(&collect);
        const espeak_VOICE** list = espeak_ListVoices(nullptr);
        for (; list && *list; ++list) {
            const espeak_VOICE* voice = *list;
            const QString identifier = QString::fromUtf8(voice->identifier);
            // An mbrola voice speaks only with its diphone data installed.
            if (identifier.startsWith(QLatin1String("mb/")) &&
                !QFile::exists(QStringLiteral("/usr/share/mbrola/") + identifier.mid(3).section(u'-', -1)))
                continue;
            made.voices.append({identifier, languagesOf(voice->languages)});
        }
        return made;
    }();
    return setup;
}

QByteArray synthesizeNow(const QString& text, const std::optional<SpeechSynthesis::Voice>& voice,
                         const std::atomic<quint64>* generation, quint64 wanted) {
    if (espeak().sampleRate <= 0)
        return {};
    std::lock_guard lock(espeakLock);
    Synthesis synthesis{{}, generation, wanted};
    current = &synthesis;
    espeak_SetVoiceByName(voice ? voice->identifier.toUtf8().constData() : "en");
    const QByteArray utf8 = text.toUtf8();
    espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                 nullptr);
    current = nullptr;
    return synthesis.samples;
}

} // namespace

EspeakSpeechSynthesis::EspeakSpeechSynthesis()
    : worker_(std::make_unique<SerialQueue>(QStringLiteral("app.tovra.speech"))),
      generation_(std::make_shared<std::atomic<quint64>>(0)) {
    sampleRate_ = espeak().sampleRate;
    voices_ = espeak().voices;
}

EspeakSpeechSynthesis::~EspeakSpeechSynthesis() {
    generation_->fetch_add(1);
    if (sink_)
        sink_->stop();
    // Queued synthesis ends with the worker; the generation has moved on, so it stops early.
    worker_.reset();
}

QList<SpeechSynthesis::Voice> EspeakSpeechSynthesis::voices() const {
    return voices_;
}

bool EspeakSpeechSynthesis::isSpeaking() const {
    return synthesizing_ || (sink_ && sink_->state() == QAudio::ActiveState);
}

QByteArray EspeakSpeechSynthesis::synthesize(const QString& text, const std::optional<Voice>& voice) {
    QByteArray samples;
    if (sampleRate_ <= 0)
        return samples;
    const quint64 wanted = generation_->load();
    worker_->sync([&] { samples = synthesizeNow(text, voice, generation_.get(), wanted); });
    return samples;
}

void EspeakSpeechSynthesis::speak(const QString& text, const std::optional<Voice>& voice,
                                  std::function<void(Ending)> ended) {
    stop();
    ended_ = std::move(ended);
    const quint64 utterance = generation_->fetch_add(1) + 1;
    if (sampleRate_ <= 0) {
        finish(Ending::cancelled);
        return;
    }
    synthesizing_ = true;
    QPointer<EspeakSpeechSynthesis> self(this);
    worker_->async([self, text, voice, utterance, generation = generation_] {
        QByteArray samples = synthesizeNow(text, voice, generation.get(), utterance);
        QMetaObject::invokeMethod(
            qApp,
            [self, utterance, samples = std::move(samples)] {
                if (self)
                    self->play(utterance, samples);
            },
            Qt::QueuedConnection);
    });
}

void EspeakSpeechSynthesis::play(quint64 utterance, const QByteArray& samples) {
    if (utterance != generation_->load())
        return;
    synthesizing_ = false;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(sampleRate_);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    // No device, or nothing to play: the speech ends at once rather than sticking.
    if (samples.isEmpty() || device.isNull() || !device.isFormatSupported(format)) {
        finish(Ending::cancelled);
        return;
    }
    buffer_ = new QBuffer(this);
    buffer_->setData(samples);
    buffer_->open(QIODevice::ReadOnly);
    sink_ = new QAudioSink(device, format, this);
    connect(sink_, &QAudioSink::stateChanged, this, [this, sink = sink_](QAudio::State state) {
        if (sink != sink_)
            return;
        if (state == QAudio::IdleState)
            finish(sink_->error() == QAudio::NoError || sink_->error() == QAudio::UnderrunError
                       ? Ending::finished
                       : Ending::cancelled);
        else if (state == QAudio::StoppedState && sink_->error() != QAudio::NoError)
            finish(Ending::cancelled);
    });
    sink_->start(buffer_);
    if (sink_->error() != QAudio::NoError && sink_->error() != QAudio::UnderrunError)
        finish(Ending::cancelled);
}

void EspeakSpeechSynthesis::stop() {
    generation_->fetch_add(1);
    finish(Ending::cancelled);
}

void EspeakSpeechSynthesis::finish(Ending ending) {
    synthesizing_ = false;
    if (QAudioSink* sink = std::exchange(sink_, nullptr)) {
        sink->disconnect(this);
        sink->stop();
        sink->deleteLater();
    }
    if (QBuffer* buffer = std::exchange(buffer_, nullptr))
        buffer->deleteLater();
    if (auto ended = std::exchange(ended_, nullptr))
        QMetaObject::invokeMethod(
            qApp, [ended = std::move(ended), ending] { ended(ending); }, Qt::QueuedConnection);
}
