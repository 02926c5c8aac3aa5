#include "platform/linux/XcbKeyboardMap.h"

#include "platform/KeyTable.h"

#include <algorithm>

namespace {
constexpr xcb_keysym_t numLockKeysym = 0xff7f;
}

XcbKeyboardMap::XcbKeyboardMap(xcb_connection_t* connection)
    : connection_(connection), symbols_(xcb_key_symbols_alloc(connection)) {
    numLockMask_ = readNumLockMask();
}

std::vector<xcb_keycode_t> XcbKeyboardMap::keycodes(xcb_keysym_t keysym) const {
    std::vector<xcb_keycode_t> result;
    if (!symbols_)
        return result;
    XcbReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols_.get(), keysym));
    for (xcb_keycode_t* code = codes.get(); code && *code != XCB_NO_SYMBOL; ++code)
        result.push_back(*code);
    // Prefer a keycode where the keysym needs no Shift, so the grab's modifiers mean
    // what the user pressed.
    std::stable_sort(result.begin(), result.end(), [this, keysym](xcb_keycode_t a, xcb_keycode_t b) {
        return this->keysym(a, 0) == keysym && this->keysym(b, 0) != keysym;
    });
    return result;
}

xcb_keysym_t XcbKeyboardMap::keysym(xcb_keycode_t keycode, int column) const {
    return symbols_ ? xcb_key_symbols_get_keysym(symbols_.get(), keycode, column) : XCB_NO_SYMBOL;
}

void XcbKeyboardMap::refresh(xcb_mapping_notify_event_t* event) {
    if (symbols_)
        xcb_refresh_keyboard_mapping(symbols_.get(), event);
    numLockMask_ = readNumLockMask();
}

xcb_generic_event_t* XcbKeyboardMap::unhandledEvent(const QByteArray& eventType, void* message) {
    if (eventType != "xcb_generic_event_t")
        return nullptr;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) == XCB_MAPPING_NOTIFY) {
        refresh(reinterpret_cast<xcb_mapping_notify_event_t*>(event));
        return nullptr;
    }
    return event;
}

quint16 XcbKeyboardMap::readNumLockMask() const {
    const std::vector<xcb_keycode_t> numLockCodes = keycodes(numLockKeysym);
    XcbReply<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr));
    if (mapping && !numLockCodes.empty()) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
        const int perModifier = mapping->keycodes_per_modifier;
        for (int modifier = 0; modifier < 8; ++modifier)
            for (int i = 0; i < perModifier; ++i) {
                const xcb_keycode_t code = codes[modifier * perModifier + i];
                if (code != 0 &&
                    std::find(numLockCodes.begin(), numLockCodes.end(), code) != numLockCodes.end())
                    return static_cast<quint16>(1u << modifier);
            }
    }
    // Where Num Lock is not mapped, it sits on Mod2 by long custom.
    return KeyTable::X11::mod2Mask;
}
