#pragma once
// How the application delegate opens the settings window, and what the window is
// built from when it opens.
#include "shared/settings/HotkeyAction.h"

#include <QSet>
#include <functional>

struct AppSettings;
class LocalizationManager;
class SettingsStore;
class UpdaterController;

// What the settings window is built from when it opens.
struct SettingsRootContext {
    SettingsStore* store = nullptr;
    UpdaterController* updater = nullptr;
    QSet<HotkeyAction> conflicts;
    bool siblingIsRunning = false;
    // The same two facts as they are now, read again after each change.
    std::function<QSet<HotkeyAction>()> conflictsProvider;
    std::function<bool()> siblingProvider;
    std::function<void(const AppSettings&)> onSettingsChanged;
    std::function<void()> onClose;
    // The interface's texts: the pages are made again when their table changes. None: the
    // pages keep the texts they were made with.
    LocalizationManager* localization = nullptr;
};

// The settings window, made on first use and kept.
class SettingsWindowPresenting {
public:
    virtual ~SettingsWindowPresenting() = default;
    virtual void show(const SettingsRootContext& root) = 0;
    virtual void hide() = 0;
    virtual void openShortcuts() = 0;
};
