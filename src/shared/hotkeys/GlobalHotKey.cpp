#include "shared/hotkeys/GlobalHotKey.h"

#include "platform/KeyTable.h"
#include "platform/Platform.h"

#include <QHash>

namespace {

QHash<quint32, GlobalHotKey::Handler>& handlers() {
    static QHash<quint32, GlobalHotKey::Handler> table;
    return table;
}

} // namespace

void GlobalHotKey::installSharedHandlerIfNeeded() {
    HotkeyRegistrar& registrar = Platform::hotkeyRegistrar();
    // A failed installation is tried again by the next creation.
    if (!registrar.hasPressHandler())
        registrar.installPressHandler(&GlobalHotKey::dispatch);
}

std::unique_ptr<GlobalHotKey> GlobalHotKey::create(quint32 keyCode, quint32 modifiers, quint32 id,
                                                   Handler handler) {
    std::unique_ptr<GlobalHotKey> hotKey(new GlobalHotKey(id));
    installSharedHandlerIfNeeded();
    handlers().insert(id, std::move(handler));
    const HotkeyRegistrar::Result result =
        Platform::hotkeyRegistrar().registerHotKey(keyCode, modifiers, HotkeyIdentifier{signature, id});
    if (result.status != HotkeyRegistrar::Status::registered) {
        handlers().remove(id);
        return nullptr;
    }
    hotKey->hotKeyRef_ = result.reference;
    return hotKey;
}

GlobalHotKey::~GlobalHotKey() {
    if (hotKeyRef_)
        Platform::hotkeyRegistrar().unregisterHotKey(*hotKeyRef_);
    handlers().remove(id_);
}

bool GlobalHotKey::dispatch(const HotkeyIdentifier& identifier) {
    if (identifier.signature != signature)
        return false;
    const auto it = handlers().constFind(identifier.id);
    if (it == handlers().constEnd())
        return false;
    // The handler may replace hot keys, this one included.
    const Handler handler = *it;
    if (handler)
        handler();
    return true;
}

bool GlobalHotKey::hasHandler(quint32 id) {
    return handlers().contains(id);
}

QString GlobalHotKey::displayName(quint32 keyCode, quint32 modifiers) {
    return KeyTable::shortcutLabel(keyCode, modifiers);
}

QString GlobalHotKey::defaultDisplayName() {
    return displayName(defaultKeyCode, defaultModifiers);
}
