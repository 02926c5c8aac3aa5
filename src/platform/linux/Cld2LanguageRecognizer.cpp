#include "platform/linux/Cld2LanguageRecognizer.h"

#include <cld2/public/compact_lang_det.h>

QList<LanguageRecognizer::Hypothesis> Cld2LanguageRecognizer::hypotheses(const QString& text,
                                                                         int maximum) const {
    const QByteArray utf8 = text.toUtf8();
    CLD2::Language languages[3];
    int percents[3] = {0, 0, 0};
    double scores[3] = {0, 0, 0};
    int textBytes = 0;
    bool reliable = false;
    int validPrefixBytes = 0;
    CLD2::ExtDetectLanguageSummaryCheckUTF8(utf8.constData(), static_cast<int>(utf8.size()), true, nullptr, 0,
                                            languages, percents, scores, nullptr, &textBytes, &reliable,
                                            &validPrefixBytes);
    QList<Hypothesis> result;
    if (!reliable)
        return result;
    for (int i = 0; i < 3 && result.size() < maximum; ++i) {
        if (languages[i] == CLD2::UNKNOWN_LANGUAGE || percents[i] <= 0)
            continue;
        result.append({QString::fromLatin1(CLD2::LanguageCode(languages[i])), percents[i] / 100.0});
    }
    return result;
}
