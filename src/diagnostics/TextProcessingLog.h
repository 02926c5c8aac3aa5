#pragma once
#include <QString>
#include <functional>

// The file behind the timing log of everything that recognises or translates text:
// "translation.log" in the product's Logs folder, every line echoed to standard error
// with the "[Tovra][Translate] " prefix. Text recognition writes its timings here
// without knowing about translation runs; TranslationDiagnostics builds its runs on it.
// All members may be called from any thread.
namespace TextProcessingLog {

// Appends one time-stamped line (the file stops growing at 4 MiB per process).
void write(const QString& message);
QString logURL();

// Tests: where the standard error echo goes, and a fresh file state.
void setEchoForTesting(std::function<void(const QString&)> echo);
void resetForTesting();

} // namespace TextProcessingLog
