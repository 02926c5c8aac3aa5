#pragma once
#include "platform/SpeechSynthesis.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// Reads looked-up words aloud and tells the views which word is spoken, so that a speak
// button shows a stop state and a second press stops. One per process, on the main thread.
class WordSpeaker final : public QObject {
    Q_OBJECT
public:
    explicit WordSpeaker(SpeechSynthesis& synthesis, QObject* parent = nullptr);
    // The synthesizer is asked for when the first word is spoken: starting it loads every
    // voice, which showing a speak button need not wait for.
    explicit WordSpeaker(std::function<SpeechSynthesis&()> synthesis, QObject* parent = nullptr);

    // The trimmed word now spoken; none when silent.
    const std::optional<QString>& speaking() const { return speaking_; }
    // Exact comparison: the text is not trimmed.
    bool isSpeaking(const QString& text) const { return speaking_ && *speaking_ == text; }
    // Speaks the trimmed word in a voice for the detected language (else the language of
    // its script, else English), or stops when it is the word being spoken.
    void toggle(const QString& word, const std::optional<QString>& detected);
    void stop();

    // An installed voice for the code: one whose language begins with it, else with its
    // base language; none leaves the synthesizer's default voice.
    static std::optional<SpeechSynthesis::Voice> voice(const QList<SpeechSynthesis::Voice>& voices,
                                                       const QString& code);

signals:
    void speakingChanged();

private:
    void setSpeaking(const std::optional<QString>& word);
    SpeechSynthesis& synthesis();

    std::function<SpeechSynthesis&()> makeSynthesis_;
    SpeechSynthesis* synthesis_ = nullptr;
    std::optional<QString> speaking_;
};
