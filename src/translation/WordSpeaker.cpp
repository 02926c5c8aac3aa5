#include "translation/WordSpeaker.h"

#include "core/translation/ScriptLanguage.h"
#include "core/translation/TranslationLanguagePolicy.h"

#include <QPointer>

WordSpeaker::WordSpeaker(SpeechSynthesis& synthesis, QObject* parent)
    : QObject(parent), synthesis_(&synthesis) {}

WordSpeaker::WordSpeaker(std::function<SpeechSynthesis&()> synthesis, QObject* parent)
    : QObject(parent), makeSynthesis_(std::move(synthesis)) {}

SpeechSynthesis& WordSpeaker::synthesis() {
    if (!synthesis_)
        synthesis_ = &makeSynthesis_();
    return *synthesis_;
}

void WordSpeaker::setSpeaking(const std::optional<QString>& word) {
    if (word == speaking_)
        return;
    speaking_ = word;
    emit speakingChanged();
}

void WordSpeaker::toggle(const QString& word, const std::optional<QString>& detected) {
    const QString trimmed = word.trimmed();
    if (trimmed.isEmpty())
        return;
    if (speaking_ == trimmed) {
        synthesis().stop();
        setSpeaking(std::nullopt);
        return;
    }
    SpeechSynthesis& synthesizer = synthesis();
    if (synthesizer.isSpeaking())
        synthesizer.stop();
    QString code;
    if (detected && !detected->isEmpty())
        code = TranslationLanguagePolicy::normalized(*detected);
    else
        code = ScriptLanguage::guess(trimmed).value_or(QStringLiteral("en"));
    setSpeaking(trimmed);
    QPointer<WordSpeaker> speaker(this);
    synthesizer.speak(trimmed, voice(synthesizer.voices(), code),
                      [speaker, trimmed](SpeechSynthesis::Ending) {
                          // A later word's speech is not ended by this one's late report.
                          if (speaker && speaker->speaking_ == trimmed)
                              speaker->setSpeaking(std::nullopt);
                      });
}

void WordSpeaker::stop() {
    // A synthesizer never started has nothing to stop.
    if (synthesis_)
        synthesis_->stop();
    setSpeaking(std::nullopt);
}

std::optional<SpeechSynthesis::Voice> WordSpeaker::voice(const QList<SpeechSynthesis::Voice>& voices,
                                                         const QString& code) {
    if (code.isEmpty())
        return std::nullopt;
    // An exact language before a prefix, so that "zh" finds the voice listing "zh"
    // rather than the first of "zh-yue" and the like.
    const auto find = [&](const QString& wanted) -> std::optional<SpeechSynthesis::Voice> {
        for (const auto& candidate : voices)
            if (candidate.languages.contains(wanted))
                return candidate;
        for (const auto& candidate : voices)
            for (const QString& language : candidate.languages)
                if (language.startsWith(wanted))
                    return candidate;
        return std::nullopt;
    };
    if (auto found = find(code))
        return found;
    const QString base = code.section(u'-', 0, 0, QString::SectionSkipEmpty);
    if (!base.isEmpty() && base != code)
        return find(base);
    return std::nullopt;
}
