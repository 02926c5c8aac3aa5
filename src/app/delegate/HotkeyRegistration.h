#pragma once
#include "shared/hotkeys/GlobalHotKey.h"
#include "shared/settings/HotkeyAction.h"

#include <QList>
#include <QSet>
#include <functional>
#include <map>
#include <memory>
#include <vector>

struct AppSettings;
class PresentationControlling;

// The program's global hot keys: one per action, all registered anew from each
// settings value; the actions the system refused are the conflicts.
class HotkeyRegistration {
public:
    // Runs the action of a pressed hot key, on the main thread.
    using PressHandler = std::function<void(HotkeyAction)>;

    HotkeyRegistration(HotkeyRegistrar& registrar, PressHandler onPress,
                       PresentationControlling* presentation);

    void registerHotKeys(const AppSettings& settings);

    // Super+H, which hides or shows every sticker: held system-wide while there are stickers,
    // since once they are hidden none of our windows has the keyboard to hear it. An empty
    // handler lets it go; false when the system refuses it.
    static constexpr quint32 stickerToggleKeyCode = 4;        // H
    static constexpr quint32 stickerToggleModifiers = 0x1000; // control: Super
    bool holdStickerToggle(std::function<void()> onPress);
    bool holdsStickerToggle() const { return stickerToggle_ != nullptr; }

    // Return, keypad Enter and Escape with every combination of modifiers: held system-wide
    // while a scrolling capture runs, so the keys that end it never reach the captured window.
    // The handler gets the pressed key's code; an empty handler lets them go. False when the
    // system refused some of them.
    bool holdCaptureKeys(std::function<void(quint32 keyCode)> onPress);
    bool holdsCaptureKeys() const { return !captureKeys_.empty(); }

    const QSet<HotkeyAction>& conflicts() const { return conflicts_; }
    const GlobalHotKey* hotKey(HotkeyAction action) const;
    static const QList<HotkeyAction>& registrationOrder();

private:
    PressHandler onPress_;
    PresentationControlling* presentation_;
    // Declared before the hot keys, which it must outlive.
    GlobalHotKeys table_;
    std::map<HotkeyAction, std::unique_ptr<GlobalHotKey>> hotKeys_;
    QSet<HotkeyAction> conflicts_;
    std::unique_ptr<GlobalHotKey> stickerToggle_;
    std::vector<std::unique_ptr<GlobalHotKey>> captureKeys_;
    // Whether a refusal was logged already: stickers come and go, the log says it once.
    bool stickerToggleRefusalLogged_ = false;
};
