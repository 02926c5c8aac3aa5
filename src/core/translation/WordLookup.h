#pragma once
#include <QString>
#include <optional>

// Whether a piece of text is one dictionary word, and the word without the
// punctuation around it. Lengths count user-perceived characters.
namespace WordLookup {
inline constexpr int maximumLatinLength = 32;
inline constexpr int maximumCJKLength = 4;

std::optional<QString> word(const QString& text);
bool isSingleWord(const QString& text);
// Every code point is a CJK ideograph.
bool isCJK(const QString& text);
} // namespace WordLookup

// The language tag of the voice that reads a word aloud.
namespace SpeechLanguage {
QString resolve(const std::optional<QString>& detected, const QString& word);
}
