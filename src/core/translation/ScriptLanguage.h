#pragma once
#include <QString>
#include <optional>

// A recognizer-free guess of a text's language from the first writing system found.
namespace ScriptLanguage {
// "ja", "ko", "ru", "ar", "th", "hi", "zh-Hans", "en" or none.
std::optional<QString> guess(const QString& text);
// A letter in the wide sense of language detection: general categories L and M.
bool isLetterScalar(char32_t scalar);
} // namespace ScriptLanguage
