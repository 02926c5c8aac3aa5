// Speaking a looked-up word: from the speak button's toggle to the first samples the audio
// sink takes (a private PulseAudio server's null output), against the espeak-ng program's
// first byte of samples on its standard output for the same word.
#include "../tests/support/PrivatePulseAudio.h"
#include "BenchSmoke.h"
#include "platform/linux/EspeakSpeechSynthesis.h"
#include "translation/WordSpeaker.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>

namespace {

const QStringList words = {"lamp",   "illumination", "furniture", "dictionary", "light",
                           "window", "translation",  "language",  "speaker",    "morning"};

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

// Toggle to the first bytes read from the played buffer; -1 when nothing was played.
double oursMs(EspeakSpeechSynthesis& synthesis, WordSpeaker& speaker, const QString& word) {
    // The last word's buffer goes first, so that only this word's can be found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QBuffer*> earlier = synthesis.findChildren<QBuffer*>();
    QElapsedTimer timer;
    timer.start();
    speaker.toggle(word, QStringLiteral("en"));
    while (timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const auto buffers = synthesis.findChildren<QBuffer*>();
        const auto played = std::find_if(buffers.begin(), buffers.end(), [&](const QBuffer* buffer) {
            return !earlier.contains(buffer) && buffer->pos() > 0;
        });
        if (played != buffers.end()) {
            const double ms = timer.nsecsElapsed() / 1e6;
            speaker.stop();
            return ms;
        }
        if (!speaker.speaking())
            break;
    }
    speaker.stop();
    return -1;
}

double espeakMs(const QString& word) {
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral("espeak-ng"),
                  {QStringLiteral("--stdout"), QStringLiteral("-v"), QStringLiteral("en"), word});
    if (!process.waitForReadyRead(5000))
        return -1;
    const double ms = timer.nsecsElapsed() / 1e6;
    process.kill();
    process.waitForFinished(5000);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    PrivatePulseAudio server;
    if (!server.isRunning()) {
        std::fprintf(stderr, "bench word-speech: pulseaudio could not be started\n");
        return 1;
    }
    EspeakSpeechSynthesis synthesis;
    WordSpeaker speaker(synthesis);
    const int rounds = benchSize(3, 1);
    QList<double> ours;
    QList<double> reference;
    for (int round = 0; round < rounds; ++round)
        for (const auto& word : benchSmoke() ? words.mid(0, 2) : words) {
            ours.append(oursMs(synthesis, speaker, word));
            reference.append(espeakMs(word));
        }
    if (ours.contains(-1.0) || reference.contains(-1.0)) {
        std::printf("bench word-speech: a word was not played (ours %s, espeak-ng %s)\n",
                    ours.contains(-1.0) ? "failed" : "ok", reference.contains(-1.0) ? "failed" : "ok");
        return benchSmoke() ? 0 : 1;
    }
    std::printf("bench word-speech: ours %.1f ms, espeak-ng-stdout %.1f ms, speed-up %.1fx\n", median(ours),
                median(reference), median(reference) / median(ours));
    std::printf("bench word-speech-worst: %.1f ms\n", *std::max_element(ours.begin(), ours.end()));
    std::fflush(stdout);
    return 0;
}
