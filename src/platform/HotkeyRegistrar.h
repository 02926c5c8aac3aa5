#pragma once
#include <QString>
#include <QtGlobal>
#include <functional>

// Identifies one registered hot key to the press handler: an owner-wide signature
// and the owner's id.
struct HotkeyIdentifier {
    quint32 signature = 0;
    quint32 id = 0;
    bool operator==(const HotkeyIdentifier&) const = default;
};

// System-wide hot keys: a key (virtual key code of the ANSI layout) with a stored
// modifier mask, pressed whichever application is in front. Main thread only; the
// press handler runs on the main thread.
class HotkeyRegistrar {
public:
    enum class Status {
        registered,
        // Another program holds the combination.
        takenByAnotherClient,
        // This process already holds the combination.
        alreadyHeld,
        // The key has no place on the current keyboard.
        unknownKey,
        // The window system refused for another reason, or offers no hot keys.
        failed,
    };
    struct Result {
        Status status = Status::failed;
        // Non-zero when registered; hands the registration back to unregister.
        quint64 reference = 0;
    };
    // Returns whether the press was handled; unhandled presses pass on.
    using PressHandler = std::function<bool(const HotkeyIdentifier&)>;

    virtual ~HotkeyRegistrar() = default;

    // The one handler of every press; false when it could not be installed.
    virtual bool installPressHandler(PressHandler handler) = 0;
    virtual bool hasPressHandler() const = 0;
    virtual Result registerHotKey(quint32 keyCode, quint32 modifierMask, HotkeyIdentifier identifier) = 0;
    virtual void unregisterHotKey(quint64 reference) = 0;
    // Why hot keys are missing here; empty where they work.
    virtual QString unavailableReason() const { return {}; }
};
