#pragma once
#include <QList>
#include <QString>

// The platform's statistical language recognizer.
class LanguageRecognizer {
public:
    struct Hypothesis {
        // A language identifier as the recognizer names it ("en", "zh-Hant").
        QString language;
        // 0 to 1.
        double probability = 0;

        bool operator==(const Hypothesis&) const = default;
    };

    virtual ~LanguageRecognizer() = default;
    // At most `maximum` hypotheses, most probable first; none when the recognizer is unsure.
    virtual QList<Hypothesis> hypotheses(const QString& text, int maximum) const = 0;
};
