#pragma once
// The tray menu as a value: built from one snapshot of the program's state, then drawn
// into the tray's menu as a whole at every rebuild.
#include "platform/ModifierFlags.h"
#include "shared/settings/AppSettings.h"
#include "shared/settings/HotkeyAction.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <optional>

// What a menu item does when chosen.
enum class StatusMenuCommand {
    captureScreenshot,
    captureFullScreen,
    delayedScreenshot,
    scrollCapture,
    captureText,
    translateRegion,
    toggleRecording,
    recordFullScreen,
    toggleAudioRecording,
    togglePresentation,
    pinFromClipboard,
    toggleAllStickers,
    openLibrary,
    openRecent,
    revealCaptureFolder,
    showOnboarding,
    openSettings,
    quit,
};

// The stickers on screen, as the sticker item shows them.
enum class StickerVisibility { none, someVisible, allHidden };

// A key shown beside an item: a virtual key of the key table and its modifiers.
struct StatusMenuKey {
    quint32 virtualKey = 0;
    ModifierFlags modifiers;
    // What people read, "Ctrl+Shift+2".
    QString label() const;
    bool operator==(const StatusMenuKey&) const = default;
};

struct StatusMenuEntry {
    enum class Kind { item, separator, submenu };
    Kind kind = Kind::item;
    // Read exactly as written: no mnemonic marks.
    QString title;
    std::optional<StatusMenuCommand> command;
    std::optional<StatusMenuKey> key;
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    // The file of a recent-capture item.
    QUrl url;
    QList<StatusMenuEntry> children;

    static StatusMenuEntry separator() { return {Kind::separator, {}, {}, {}, true, false, false, {}, {}}; }
    bool operator==(const StatusMenuEntry&) const = default;
};

// Everything the menu shows, read at one moment.
struct StatusMenuState {
    AppSettings settings;
    QSet<HotkeyAction> conflicts;
    bool translationAvailable = false;
    // Without a coordinator the recording items read their idle titles and the
    // sticker item is off.
    bool hasCoordinator = false;
    bool isRecording = false;
    bool audioRecordingActive = false;
    bool presentationActive = false;
    std::optional<StickerVisibility> stickers;
    // Newest first; files that are gone already left out.
    QList<QUrl> recentCaptures;
    bool siblingRunning = false;
    QString siblingName;
};

namespace StatusMenu {
// At most this many recent captures are listed.
inline constexpr int recentLimit = 10;
QList<StatusMenuEntry> build(const StatusMenuState& state);
// The last item, Quit with its key Ctrl+Q; its key also works in the program's windows.
StatusMenuEntry quitItem();
// The submenu of recent captures; none without any.
std::optional<StatusMenuEntry> recentCaptures(const QList<QUrl>& files);
// A file's name, the title of its item.
QString fileTitle(const QUrl& file);
} // namespace StatusMenu
