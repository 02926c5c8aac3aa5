#pragma once
#include "shared/hotkeys/GlobalHotKey.h"
#include "shared/settings/HotkeyAction.h"

#include <QList>
#include <QSet>
#include <functional>
#include <map>
#include <memory>

struct AppSettings;
class PresentationControlling;

// The program's global hot keys: one per action, all registered anew from each
// settings value; the actions the system refused are the conflicts.
class HotkeyRegistration {
public:
    // Runs the action of a pressed hot key, on the main thread.
    using PressHandler = std::function<void(HotkeyAction)>;

    HotkeyRegistration(HotkeyRegistrar& registrar, PressHandler onPress,
                       PresentationControlling* presentation);

    void registerHotKeys(const AppSettings& settings);

    const QSet<HotkeyAction>& conflicts() const { return conflicts_; }
    const GlobalHotKey* hotKey(HotkeyAction action) const;
    static const QList<HotkeyAction>& registrationOrder();

private:
    PressHandler onPress_;
    PresentationControlling* presentation_;
    // Declared before the hot keys, which it must outlive.
    GlobalHotKeys table_;
    std::map<HotkeyAction, std::unique_ptr<GlobalHotKey>> hotKeys_;
    QSet<HotkeyAction> conflicts_;
};
