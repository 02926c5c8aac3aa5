#include "shared/hotkeys/GlobalHotKey.h"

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
    QString text;
    if (modifiers & 0x100)
        text += QChar(0x2318);
    if (modifiers & 0x1000)
        text += QChar(0x2303);
    if (modifiers & 0x800)
        text += QChar(0x2325);
    if (modifiers & 0x200)
        text += QChar(0x21E7);
    return text + keyLabel(keyCode);
}

QString GlobalHotKey::defaultDisplayName() {
    return displayName(defaultKeyCode, defaultModifiers);
}

QString GlobalHotKey::keyLabel(quint32 keyCode) {
    static const char* const firstRow[] = {"A", "S", "D", "F", "H", "G", "Z", "X", "C", "V"};
    if (keyCode <= 9)
        return QString::fromLatin1(firstRow[keyCode]);
    switch (keyCode) {
    case 11:
        return QStringLiteral("B");
    case 12:
        return QStringLiteral("Q");
    case 13:
        return QStringLiteral("W");
    case 14:
        return QStringLiteral("E");
    case 15:
        return QStringLiteral("R");
    case 16:
        return QStringLiteral("Y");
    case 17:
        return QStringLiteral("T");
    case 18:
        return QStringLiteral("1");
    case 19:
        return QStringLiteral("2");
    case 20:
        return QStringLiteral("3");
    case 21:
        return QStringLiteral("4");
    case 22:
        return QStringLiteral("6");
    case 23:
        return QStringLiteral("5");
    case 25:
        return QStringLiteral("9");
    case 26:
        return QStringLiteral("7");
    case 28:
        return QStringLiteral("8");
    case 29:
        return QStringLiteral("0");
    case 31:
        return QStringLiteral("O");
    case 32:
        return QStringLiteral("U");
    case 34:
        return QStringLiteral("I");
    case 35:
        return QStringLiteral("P");
    case 36:
    case 76:
        return QString::fromUtf16(u"\u21A9\uFE0E");
    case 37:
        return QStringLiteral("L");
    case 38:
        return QStringLiteral("J");
    case 40:
        return QStringLiteral("K");
    case 45:
        return QStringLiteral("N");
    case 46:
        return QStringLiteral("M");
    case 48:
        return QString(QChar(0x21E5));
    case 49:
        return QStringLiteral("Space");
    case 53:
        return QStringLiteral("Esc");
    default:
        return QStringLiteral("Key") + QString::number(keyCode);
    }
}
