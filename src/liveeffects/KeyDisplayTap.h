#pragma once
// Listens, without taking anything away from the programs, to the key presses and modifier
// changes of the whole desktop and turns them into short texts for the key display:
// "Ctrl+C", "Ctrl+Shift", "Return" or a run of typed letters. Plain typed characters are
// left out while a password field has the focus, or while the focus cannot be followed:
// combinations still show. The texts are shown, never logged.
#include "platform/KeyboardEvent.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class GlobalKeyboardEvents;
class KeyboardMonitorToken;
class SecureInputFocus;

class KeyDisplayTap {
public:
    struct Combo {
        Combo() = default;
        Combo(QString text, bool isPlainChar, QString inRun = QString())
            : text(std::move(text)), isPlainChar(isPlainChar), inRun(std::move(inRun)) {}

        // What the pill shows when this key starts it.
        QString text;
        // A plain typed character, which the display strings into a run.
        bool isPlainChar = false;
        // What a key that is no typed character adds to a run it follows (the space bar's
        // visible blank); empty when the key ends the run.
        QString inRun;
        bool operator==(const Combo&) const = default;
    };

    KeyDisplayTap(GlobalKeyboardEvents& keys, SecureInputFocus& secureInput);
    ~KeyDisplayTap();
    KeyDisplayTap(const KeyDisplayTap&) = delete;
    KeyDisplayTap& operator=(const KeyDisplayTap&) = delete;

    // Each key's texts, on the main thread.
    std::function<void(const Combo& combo)> onCombo;

    // Installs the listener; false when the desktop's keys cannot be heard (no XInput 2).
    bool start();
    // Safe at any time.
    void stop();
    bool isRunning() const { return token_ != nullptr; }

    // The text of a key press; none for a key that types nothing and has no name.
    static std::optional<Combo> combo(const KeyboardEvent& event);
    // The held modifiers as the key labels write them ("Ctrl+Shift"); empty when none is held.
    static QString modifierSymbols(ModifierFlags flags);

private:
    void handle(const KeyboardEvent& event);

    GlobalKeyboardEvents& keys_;
    SecureInputFocus& secureInput_;
    std::unique_ptr<KeyboardMonitorToken> token_;
    bool following_ = false;
    ModifierFlags lastFlags_;
    // Tells the posted texts whether this tap still exists.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
