#include "shared/hotkeys/GlobalHotKey.h"

#include "platform/KeyTable.h"

GlobalHotKeys::~GlobalHotKeys() {
    if (pressHandlerInstalled_)
        registrar_.installPressHandler(nullptr);
}

std::unique_ptr<GlobalHotKey> GlobalHotKeys::create(quint32 keyCode, quint32 modifiers, quint32 id,
                                                    GlobalHotKey::Handler handler) {
    // A failed installation is tried again by the next creation.
    if (!pressHandlerInstalled_)
        pressHandlerInstalled_ = registrar_.installPressHandler(
            [this](const HotkeyIdentifier& identifier) { return dispatch(identifier); });
    std::unique_ptr<GlobalHotKey> hotKey(new GlobalHotKey(*this, id));
    handlers_.insert(id, std::move(handler));
    const HotkeyRegistrar::Result result =
        registrar_.registerHotKey(keyCode, modifiers, HotkeyIdentifier{GlobalHotKey::signature, id});
    if (result.status != HotkeyRegistrar::Status::registered) {
        handlers_.remove(id);
        return nullptr;
    }
    hotKey->hotKeyRef_ = result.reference;
    return hotKey;
}

bool GlobalHotKeys::dispatch(const HotkeyIdentifier& identifier) const {
    if (identifier.signature != GlobalHotKey::signature)
        return false;
    const auto it = handlers_.constFind(identifier.id);
    if (it == handlers_.constEnd())
        return false;
    // The handler may replace hot keys, this one included.
    const GlobalHotKey::Handler handler = *it;
    if (handler)
        handler();
    return true;
}

GlobalHotKey::~GlobalHotKey() {
    if (hotKeyRef_)
        owner_.registrar_.unregisterHotKey(*hotKeyRef_);
    owner_.handlers_.remove(id_);
}

QString GlobalHotKey::displayName(quint32 keyCode, quint32 modifiers) {
    return KeyTable::shortcutLabel(keyCode, modifiers);
}

QString GlobalHotKey::defaultDisplayName() {
    return displayName(defaultKeyCode, defaultModifiers);
}
