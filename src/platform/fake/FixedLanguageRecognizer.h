#pragma once
#include "platform/LanguageRecognizer.h"

// Answers every text with the same hypotheses.
class FixedLanguageRecognizer final : public LanguageRecognizer {
public:
    explicit FixedLanguageRecognizer(QList<Hypothesis> hypotheses = {})
        : hypotheses_(std::move(hypotheses)) {}
    QList<Hypothesis> hypotheses(const QString& text, int maximum) const override {
        lastText_ = text;
        return hypotheses_.mid(0, maximum);
    }
    QString lastText() const { return lastText_; }

private:
    QList<Hypothesis> hypotheses_;
    mutable QString lastText_;
};
