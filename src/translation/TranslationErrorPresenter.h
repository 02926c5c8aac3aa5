#pragma once
#include <QString>
#include <exception>

class TranslationError;

// The one line of text shown for a failed translation.
namespace TranslationErrorPresenter {
QString message(const TranslationError& error);
// A TranslationError's text, else the failure's own description.
QString message(const std::exception_ptr& error);
} // namespace TranslationErrorPresenter
