#pragma once
#include <QString>
#include <optional>

// The language of a source text: the platform's recognizer guarded by thresholds and
// backed by a count of East Asian characters.
namespace LanguageDetector {
std::optional<QString> detect(const QString& text);
// "ja", "ko" or "zh-Hans" when East Asian characters are at least a third of the letters.
std::optional<QString> scriptGuess(const QString& text);
} // namespace LanguageDetector
