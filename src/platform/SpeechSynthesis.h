#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The system's speech synthesizer: its voices, and one utterance at a time.
class SpeechSynthesis {
public:
    struct Voice {
        QString identifier;
        // Every language the voice speaks, as the synthesizer lists them ("cmn", "zh" …).
        QStringList languages;
        bool operator==(const Voice&) const = default;
    };
    enum class Ending { finished, cancelled };

    virtual ~SpeechSynthesis() = default;
    // The installed voices in the synthesizer's order.
    virtual QList<Voice> voices() const = 0;
    // Speaks the text (with the default voice when none is given), first stopping what is
    // spoken. `ended` is called once, on the main thread, after this returns: finished, or
    // cancelled when stopped or when the speech could not start.
    virtual void speak(const QString& text, const std::optional<Voice>& voice,
                       std::function<void(Ending)> ended) = 0;
    // Stops the utterance at once; its end is reported as cancelled.
    virtual void stop() = 0;
    virtual bool isSpeaking() const = 0;
};
