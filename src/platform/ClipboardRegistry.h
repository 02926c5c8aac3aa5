#pragma once
#include <memory>

class Pasteboard;

// Chooses the clipboard backend: the toolkit's clipboard on first use unless tests
// or start-up installed another. Main thread only, like the clipboard itself.
namespace Platform {
Pasteboard& generalPasteboard();
void setGeneralPasteboard(std::unique_ptr<Pasteboard> pasteboard);
} // namespace Platform
