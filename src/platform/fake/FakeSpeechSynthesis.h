#pragma once
#include "platform/SpeechSynthesis.h"

#include <QTimer>

// A synthesizer whose utterances the test ends: `finishCurrent()` or `failNextStart`.
class FakeSpeechSynthesis final : public SpeechSynthesis {
public:
    struct Utterance {
        QString text;
        std::optional<Voice> voice;
    };
    QList<Voice> installed;
    QList<Utterance> spoken;
    // The next speak() cannot start (no audio device): it ends as cancelled.
    bool failNextStart = false;

    QList<Voice> voices() const override { return installed; }
    void speak(const QString& text, const std::optional<Voice>& voice,
               std::function<void(Ending)> ended) override {
        stop();
        spoken.append({text, voice});
        if (failNextStart) {
            failNextStart = false;
            QTimer::singleShot(0, [ended = std::move(ended)] { ended(Ending::cancelled); });
            return;
        }
        current_ = std::move(ended);
    }
    void stop() override { end(Ending::cancelled); }
    bool isSpeaking() const override { return static_cast<bool>(current_); }
    void finishCurrent() { end(Ending::finished); }

private:
    void end(Ending ending) {
        if (!current_)
            return;
        // Reported later, as the real synthesizer does.
        QTimer::singleShot(0, [ended = std::move(current_), ending] { ended(ending); });
        current_ = nullptr;
    }
    std::function<void(Ending)> current_;
};
