#include "app/delegate/HotkeyRegistration.h"

#include "diagnostics/LaunchDiagnostics.h"
#include "platform/KeyTable.h"
#include "platform/VirtualKeys.h"
#include "shared/build/BuildTarget.h"
#include "shared/presentation/PresentationControlling.h"
#include "shared/settings/AppSettings.h"

#include <algorithm>
#include <utility>

HotkeyRegistration::HotkeyRegistration(HotkeyRegistrar& registrar, PressHandler onPress,
                                       PresentationControlling* presentation)
    : onPress_(std::move(onPress)), presentation_(presentation), table_(registrar) {}

const QList<HotkeyAction>& HotkeyRegistration::registrationOrder() {
    static const QList<HotkeyAction> order{
        HotkeyAction::screenshot,     HotkeyAction::captureText,         HotkeyAction::translateRegion,
        HotkeyAction::recording,      HotkeyAction::scrollCapture,       HotkeyAction::delayedScreenshot,
        HotkeyAction::audioRecording, HotkeyAction::audioRecordingPause, HotkeyAction::recordingPause,
        HotkeyAction::presentation,   HotkeyAction::presentationAnnotate};
    return order;
}

const GlobalHotKey* HotkeyRegistration::hotKey(HotkeyAction action) const {
    const auto it = hotKeys_.find(action);
    return it == hotKeys_.end() ? nullptr : it->second.get();
}

bool HotkeyRegistration::holdStickerToggle(std::function<void()> onPress) {
    if (!onPress) {
        stickerToggle_.reset();
        return true;
    }
    if (stickerToggle_)
        return true;
    // Past the actions' ids, which are their positions plus one.
    constexpr quint32 stickerToggleID = 0x100;
    stickerToggle_ =
        table_.create(stickerToggleKeyCode, stickerToggleModifiers, stickerToggleID, std::move(onPress));
    if (!stickerToggle_ && !std::exchange(stickerToggleRefusalLogged_, true))
        LaunchDiagnostics::log(QStringLiteral("hotkey"),
                               QStringLiteral("taken by another app: stickers (") +
                                   GlobalHotKey::displayName(stickerToggleKeyCode, stickerToggleModifiers) +
                                   QStringLiteral("); it works while a sticker has the keyboard"));
    return stickerToggle_ != nullptr;
}

bool HotkeyRegistration::holdCaptureKeys(std::function<void(quint32 keyCode)> onPress) {
    if (!onPress) {
        captureKeys_.clear();
        return true;
    }
    if (!captureKeys_.empty())
        return true;
    // Past the sticker toggle's id.
    quint32 id = 0x200;
    bool allHeld = true;
    for (quint32 keyCode : {VirtualKeys::returnKey, VirtualKeys::keypadEnterKey, VirtualKeys::escapeKey}) {
        // A grab names its modifiers exactly: every combination of the four is held.
        for (quint32 combination = 0; combination < 16; ++combination) {
            quint32 modifiers = 0;
            if (combination & 1)
                modifiers |= KeyTable::commandMask;
            if (combination & 2)
                modifiers |= KeyTable::shiftMask;
            if (combination & 4)
                modifiers |= KeyTable::optionMask;
            if (combination & 8)
                modifiers |= KeyTable::controlMask;
            if (auto hotKey =
                    table_.create(keyCode, modifiers, id++, [onPress, keyCode] { onPress(keyCode); }))
                captureKeys_.push_back(std::move(hotKey));
            else
                allHeld = false;
        }
    }
    return allHeld;
}

void HotkeyRegistration::registerHotKeys(const AppSettings& settings) {
    QSet<HotkeyAction> conflicts;
    for (HotkeyAction action : registrationOrder()) {
        // The old registration goes first, so the system never sees the combination
        // twice and the handler table keeps the successor's handler.
        hotKeys_.erase(action);
        const std::optional<GlobalHotkeyBinding> bound = binding(action, settings);
        if (bound && bound->isValid()) {
            auto hotKey = table_.create(bound->keyCode, bound->modifierMask, hotKeyID(action),
                                        [handler = onPress_, action] {
                                            if (handler)
                                                handler(action);
                                        });
            if (hotKey)
                hotKeys_[action] = std::move(hotKey);
            else
                conflicts.insert(action);
        }
        if (action == HotkeyAction::presentation && presentation_) {
            const bool registered = hotKeys_.count(HotkeyAction::presentation) > 0;
            presentation_->setExitHotkeyName(registered ? std::optional(bound->displayName()) : std::nullopt);
        }
    }
    if (presentation_) {
        presentation_->setDrawModifier(BuildTarget::current().channel == BuildChannel::direct
                                           ? eventFlag(settings.presentationDrawModifier)
                                           : std::nullopt);
        presentation_->settingsDidChange();
    }
    conflicts_ = conflicts;
    if (!conflicts_.isEmpty()) {
        QStringList names;
        for (HotkeyAction action : std::as_const(conflicts_))
            names.append(toRawValue(action));
        std::sort(names.begin(), names.end());
        LaunchDiagnostics::log(QStringLiteral("hotkey"),
                               QStringLiteral("taken by another app: ") + names.join(','));
    }
}
