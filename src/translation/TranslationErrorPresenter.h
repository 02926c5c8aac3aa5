#pragma once
#include <QString>
#include <exception>

class TranslationEnvironment;
class TranslationError;

// The one line of text shown for a failed translation.
namespace TranslationErrorPresenter {
// An unavailable engine is explained with the environment's reason.
QString message(const TranslationError& error, TranslationEnvironment& environment);
// A TranslationError's text, else the failure's own description.
QString message(const std::exception_ptr& error, TranslationEnvironment& environment);
} // namespace TranslationErrorPresenter
