#pragma once
#include "platform/HotkeyRegistrar.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

// One system-wide hot key: registered while the object lives, its handler run on
// the main thread at every press, whichever application is in front. All hot keys
// share one press handler and one table from id to handler.
class GlobalHotKey {
public:
    using Handler = std::function<void()>;

    // "TVRH", the signature of every hot key of the process.
    static constexpr quint32 signature = 0x54565248;
    static constexpr quint32 defaultKeyCode = 9;
    static constexpr quint32 defaultModifiers = 768;

    // Registers the hot key; none when the system refuses it. The id must be unique
    // among the owner's live hot keys.
    static std::unique_ptr<GlobalHotKey> create(quint32 keyCode, quint32 modifiers, quint32 id,
                                                Handler handler);
    // Unregisters the hot key and removes the handler of its id.
    ~GlobalHotKey();
    GlobalHotKey(const GlobalHotKey&) = delete;
    GlobalHotKey& operator=(const GlobalHotKey&) = delete;

    quint32 id() const { return id_; }
    bool isRegistered() const { return hotKeyRef_.has_value(); }

    // The combination as Linux shows it, e.g. "Ctrl+Shift+2" (see KeyTable::shortcutLabel).
    static QString displayName(quint32 keyCode, quint32 modifiers);
    static QString defaultDisplayName();

    // The shared press handler: runs the handler of the id and reports whether one ran.
    static bool dispatch(const HotkeyIdentifier& identifier);
    static bool hasHandler(quint32 id);

private:
    explicit GlobalHotKey(quint32 id) : id_(id) {}
    static void installSharedHandlerIfNeeded();

    std::optional<quint64> hotKeyRef_;
    quint32 id_;
};
