#pragma once
#include "platform/HotkeyRegistrar.h"

#include <QAbstractNativeEventFilter>
#include <QList>
#include <memory>

typedef struct xcb_connection_t xcb_connection_t;
class XcbKeyboardMap;

// Hot keys as passive key grabs on the root window of Qt's X connection. Each
// combination is grabbed four times, with and without Caps Lock and Num Lock, so
// neither lock disables it. Presses arrive through a native event filter on the
// main thread.
class XcbHotkeyRegistrar final : public HotkeyRegistrar, private QAbstractNativeEventFilter {
public:
    XcbHotkeyRegistrar(xcb_connection_t* connection, quint32 rootWindow);
    ~XcbHotkeyRegistrar() override;

    bool installPressHandler(PressHandler handler) override;
    bool hasPressHandler() const override { return pressHandler_ != nullptr; }
    Result registerHotKey(quint32 keyCode, quint32 modifierMask, HotkeyIdentifier identifier) override;
    void unregisterHotKey(quint64 reference) override;

private:
    struct Grab {
        quint64 reference = 0;
        quint8 keycode = 0;
        quint16 modifiers = 0;
        HotkeyIdentifier identifier;
    };

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    QList<quint16> lockVariants(quint16 modifiers) const;
    void ungrab(quint8 keycode, quint16 modifiers);

    xcb_connection_t* connection_;
    quint32 root_;
    std::unique_ptr<XcbKeyboardMap> keyboard_;
    PressHandler pressHandler_;
    QList<Grab> grabs_;
    quint64 nextReference_ = 1;
    bool filterInstalled_ = false;
};
