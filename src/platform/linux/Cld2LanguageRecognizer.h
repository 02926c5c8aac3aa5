#pragma once
#include "platform/LanguageRecognizer.h"

// Compact Language Detector 2: its top three languages with their share of the text.
// An unreliable verdict gives no hypothesis.
class Cld2LanguageRecognizer final : public LanguageRecognizer {
public:
    QList<Hypothesis> hypotheses(const QString& text, int maximum) const override;
};
