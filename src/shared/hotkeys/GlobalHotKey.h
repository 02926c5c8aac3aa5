#pragma once
#include "platform/HotkeyRegistrar.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class GlobalHotKeys;

// One system-wide hot key: registered while the object lives, its handler run on
// the main thread at every press, whichever application is in front. Made by a
// GlobalHotKeys, which must outlive it.
class GlobalHotKey {
public:
    using Handler = std::function<void()>;

    // "TVRH", the signature of every hot key of the process.
    static constexpr quint32 signature = 0x54565248;
    static constexpr quint32 defaultKeyCode = 9;
    static constexpr quint32 defaultModifiers = 768;

    // Unregisters the hot key and removes the handler of its id.
    ~GlobalHotKey();
    GlobalHotKey(const GlobalHotKey&) = delete;
    GlobalHotKey& operator=(const GlobalHotKey&) = delete;

    quint32 id() const { return id_; }
    bool isRegistered() const { return hotKeyRef_.has_value(); }

    // The combination as Linux shows it, e.g. "Ctrl+Shift+2" (see KeyTable::shortcutLabel).
    static QString displayName(quint32 keyCode, quint32 modifiers);
    static QString defaultDisplayName();

private:
    friend class GlobalHotKeys;
    GlobalHotKey(GlobalHotKeys& owner, quint32 id) : owner_(owner), id_(id) {}

    GlobalHotKeys& owner_;
    std::optional<quint64> hotKeyRef_;
    quint32 id_;
};

// The hot keys of the program: one press handler on the registrar (installed with the
// first hot key) and one table from id to handler.
class GlobalHotKeys {
public:
    explicit GlobalHotKeys(HotkeyRegistrar& registrar) : registrar_(registrar) {}
    // Takes its press handler off the registrar; its hot keys must be gone.
    ~GlobalHotKeys();
    GlobalHotKeys(const GlobalHotKeys&) = delete;
    GlobalHotKeys& operator=(const GlobalHotKeys&) = delete;

    // Registers the hot key; none when the system refuses it. The id must be unique
    // among the live hot keys.
    std::unique_ptr<GlobalHotKey> create(quint32 keyCode, quint32 modifiers, quint32 id,
                                         GlobalHotKey::Handler handler);
    // The press handler: runs the handler of the id and reports whether one ran.
    bool dispatch(const HotkeyIdentifier& identifier) const;
    bool hasHandler(quint32 id) const { return handlers_.contains(id); }

private:
    friend class GlobalHotKey;

    HotkeyRegistrar& registrar_;
    QHash<quint32, GlobalHotKey::Handler> handlers_;
    bool pressHandlerInstalled_ = false;
};
