#include "platform/linux/XcbHotkeyRegistrar.h"

#include "platform/KeyTable.h"
#include "platform/linux/XcbKeyboardMap.h"

#include <QCoreApplication>

namespace {
constexpr quint8 badAccess = 10;
constexpr quint16 lockMask = XCB_MOD_MASK_LOCK;
} // namespace

XcbHotkeyRegistrar::XcbHotkeyRegistrar(xcb_connection_t* connection, quint32 rootWindow)
    : connection_(connection), root_(rootWindow), keyboard_(std::make_unique<XcbKeyboardMap>(connection)) {}

XcbHotkeyRegistrar::~XcbHotkeyRegistrar() {
    // Once the application is gone, so is Qt's connection and with it every grab.
    if (!QCoreApplication::instance())
        return;
    if (filterInstalled_)
        QCoreApplication::instance()->removeNativeEventFilter(this);
    for (const Grab& grab : std::as_const(grabs_))
        ungrab(grab.keycode, grab.modifiers);
    xcb_flush(connection_);
}

bool XcbHotkeyRegistrar::installPressHandler(PressHandler handler) {
    if (!QCoreApplication::instance())
        return false;
    pressHandler_ = std::move(handler);
    if (!filterInstalled_) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        filterInstalled_ = true;
    }
    return true;
}

QList<quint16> XcbHotkeyRegistrar::lockVariants(quint16 modifiers) const {
    const quint16 numLock = keyboard_->numLockMask();
    return {modifiers, static_cast<quint16>(modifiers | lockMask), static_cast<quint16>(modifiers | numLock),
            static_cast<quint16>(modifiers | lockMask | numLock)};
}

HotkeyRegistrar::Result XcbHotkeyRegistrar::registerHotKey(quint32 keyCode, quint32 modifierMask,
                                                           HotkeyIdentifier identifier) {
    std::optional<quint32> keycode;
    if (const auto keysym = KeyTable::keysymForVirtualKey(keyCode)) {
        const std::vector<xcb_keycode_t> codes = keyboard_->keycodes(*keysym);
        if (!codes.empty())
            keycode = codes.front();
    }
    if (!keycode)
        keycode = KeyTable::x11KeycodeForVirtualKey(keyCode);
    if (!keycode || *keycode > 255)
        return {Status::unknownKey, 0};
    const quint16 modifiers = KeyTable::x11ModifierMask(KeyTable::modifierFlagsFromStoredMask(modifierMask));

    // The server lets one client grab a combination twice; a second owner in this
    // process would never see its presses, so it is refused like a foreign one.
    for (const Grab& grab : std::as_const(grabs_))
        if (grab.keycode == *keycode && grab.modifiers == modifiers)
            return {Status::alreadyHeld, 0};

    const QList<quint16> variants = lockVariants(modifiers);
    QList<xcb_void_cookie_t> cookies;
    for (quint16 variant : variants)
        cookies.append(xcb_grab_key_checked(connection_, 0, root_, variant,
                                            static_cast<xcb_keycode_t>(*keycode), XCB_GRAB_MODE_ASYNC,
                                            XCB_GRAB_MODE_ASYNC));
    bool taken = false;
    bool failed = false;
    QList<quint16> granted;
    for (qsizetype i = 0; i < cookies.size(); ++i) {
        XcbReply<xcb_generic_error_t> error(xcb_request_check(connection_, cookies[i]));
        if (!error)
            granted.append(variants[i]);
        else if (error->error_code == badAccess)
            taken = true;
        else
            failed = true;
    }
    if (taken || failed) {
        for (quint16 variant : std::as_const(granted))
            xcb_ungrab_key(connection_, static_cast<xcb_keycode_t>(*keycode), root_, variant);
        xcb_flush(connection_);
        return {taken ? Status::takenByAnotherClient : Status::failed, 0};
    }
    const Grab grab{nextReference_++, static_cast<quint8>(*keycode), modifiers, identifier};
    grabs_.append(grab);
    return {Status::registered, grab.reference};
}

void XcbHotkeyRegistrar::unregisterHotKey(quint64 reference) {
    for (qsizetype i = 0; i < grabs_.size(); ++i)
        if (grabs_[i].reference == reference) {
            ungrab(grabs_[i].keycode, grabs_[i].modifiers);
            grabs_.removeAt(i);
            xcb_flush(connection_);
            return;
        }
}

void XcbHotkeyRegistrar::ungrab(quint8 keycode, quint16 modifiers) {
    for (quint16 variant : lockVariants(modifiers))
        xcb_ungrab_key(connection_, keycode, root_, variant);
}

bool XcbHotkeyRegistrar::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    xcb_generic_event_t* event = keyboard_->unhandledEvent(eventType, message);
    if (!event)
        return false;
    const quint8 type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    if (key->event != root_)
        return false;
    const quint16 modifiers = key->state & ~(lockMask | keyboard_->numLockMask()) & 0xff;
    for (const Grab& grab : std::as_const(grabs_)) {
        if (grab.keycode != key->detail || grab.modifiers != modifiers)
            continue;
        // Hot keys act on the press; the release of a grabbed key is ours too.
        if (type == XCB_KEY_RELEASE || !pressHandler_)
            return true;
        const HotkeyIdentifier identifier = grab.identifier;
        const PressHandler handler = pressHandler_;
        return handler(identifier);
    }
    return false;
}
