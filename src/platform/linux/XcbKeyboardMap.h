#pragma once
#include <QByteArray>
#include <QtGlobal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

// Owns an xcb reply or error.
struct XcbFree {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using XcbReply = std::unique_ptr<T, XcbFree>;

// The server's keyboard map of one connection: keysyms to keycodes and back, and the
// modifier bit that Num Lock sits on.
class XcbKeyboardMap {
public:
    explicit XcbKeyboardMap(xcb_connection_t* connection);

    // Every keycode that carries the keysym, first the ones where it is unshifted.
    std::vector<xcb_keycode_t> keycodes(xcb_keysym_t keysym) const;
    xcb_keysym_t keysym(xcb_keycode_t keycode, int column = 0) const;
    quint16 numLockMask() const { return numLockMask_; }
    // After a MappingNotify: forget the cached map.
    void refresh(xcb_mapping_notify_event_t* event);
    // For a native event filter: the xcb event it was given, or null where it is no xcb
    // event or is a MappingNotify, which this map has followed then.
    xcb_generic_event_t* unhandledEvent(const QByteArray& eventType, void* message);

private:
    struct FreeSymbols {
        void operator()(xcb_key_symbols_t* symbols) const { xcb_key_symbols_free(symbols); }
    };
    quint16 readNumLockMask() const;

    xcb_connection_t* connection_;
    std::unique_ptr<xcb_key_symbols_t, FreeSymbols> symbols_;
    quint16 numLockMask_ = 0;
};
