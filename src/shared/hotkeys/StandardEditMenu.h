#pragma once
#include <memory>

class QMenuBar;

// A minimal main menu with Quit and an Edit menu whose commands go to the focused
// widget. Main thread.
namespace StandardEditMenu {
// Installs the main menu unless the current one already has a menu titled "Edit".
void installIfNeeded();
std::unique_ptr<QMenuBar> makeMainMenu();
// True when a submenu of the menu has an item whose action is paste.
bool mainMenuContainsPaste(const QMenuBar* menu);
// The installed main menu, or none.
QMenuBar* mainMenu();
} // namespace StandardEditMenu
