#include "app/delegate/StatusMenu.h"

#include "platform/KeyTable.h"
#include "recording/audio/AudioRecordingControlling.h"
#include "shared/hotkeys/GlobalHotKey.h"
#include "shared/localization/Localization.h"

#include <QFileInfo>

namespace {

// Virtual key codes of the fixed key equivalents.
constexpr quint32 keyH = 4;
constexpr quint32 keyL = 37;
constexpr quint32 keyComma = 43;
constexpr quint32 keyQ = 12;

StatusMenuEntry item(const QString& title, StatusMenuCommand command, std::optional<StatusMenuKey> key = {}) {
    StatusMenuEntry entry;
    entry.title = title;
    entry.command = command;
    entry.key = key;
    return entry;
}

// An item a hot key also runs: the bound key beside it, or the conflict title when
// another program holds the key.
StatusMenuEntry hotkeyItem(const StatusMenuState& state, const QString& title, StatusMenuCommand command,
                           HotkeyAction action) {
    if (state.conflicts.contains(action))
        return item(L(QStringLiteral("brenza.menu.conflicted"), title), command);
    std::optional<StatusMenuKey> key;
    if (const auto bound = binding(action, state.settings); bound && !bound->menuKeyEquivalent().isEmpty())
        key = StatusMenuKey{bound->keyCode, bound->menuKeyEquivalentModifierMask()};
    return item(title, command, key);
}

} // namespace

QString StatusMenuKey::label() const {
    return GlobalHotKey::displayName(virtualKey, KeyTable::storedModifierMask(modifiers));
}

QString StatusMenu::fileTitle(const QUrl& file) {
    return QFileInfo(file.toLocalFile()).fileName();
}

std::optional<StatusMenuEntry> StatusMenu::recentCaptures(const QList<QUrl>& files) {
    if (files.isEmpty())
        return std::nullopt;
    StatusMenuEntry menu;
    menu.kind = StatusMenuEntry::Kind::submenu;
    menu.title = L(QStringLiteral("brenza.menu.recent"));
    for (const QUrl& file : files.mid(0, recentLimit)) {
        StatusMenuEntry entry = item(fileTitle(file), StatusMenuCommand::openRecent);
        entry.url = file;
        menu.children.append(entry);
    }
    menu.children.append(StatusMenuEntry::separator());
    menu.children.append(
        item(L(QStringLiteral("brenza.menu.revealFolder")), StatusMenuCommand::revealCaptureFolder));
    return menu;
}

QList<StatusMenuEntry> StatusMenu::build(const StatusMenuState& state) {
    using C = StatusMenuCommand;
    using A = HotkeyAction;
    QList<StatusMenuEntry> menu;
    menu << hotkeyItem(state, L(QStringLiteral("menu.screenshot")), C::captureScreenshot, A::screenshot);
    menu << item(L(QStringLiteral("menu.screenshotFull")), C::captureFullScreen);
    menu << hotkeyItem(
        state, LCount(QStringLiteral("menu.screenshotDelayed"), state.settings.screenshotDelaySeconds),
        C::delayedScreenshot, A::delayedScreenshot);
    // The scroll-capture hot key is not shown.
    menu << item(L(QStringLiteral("menu.scrollCapture")), C::scrollCapture);
    menu << hotkeyItem(state, L(QStringLiteral("menu.captureText")), C::captureText, A::captureText);
    if (state.translationAvailable)
        menu << hotkeyItem(state, L(QStringLiteral("menu.translateRegion")), C::translateRegion,
                           A::translateRegion);
    menu << StatusMenuEntry::separator();

    const bool recording = state.hasCoordinator && state.isRecording;
    menu << hotkeyItem(state,
                       L(recording ? QStringLiteral("menu.recordStop") : QStringLiteral("menu.record")),
                       C::toggleRecording, A::recording);
    menu << item(L(QStringLiteral("menu.recordFull")), C::recordFullScreen);
    using AudioState = AudioRecordingControlling::State;
    const std::optional<AudioState> audio =
        state.hasCoordinator
            ? std::optional(state.audioRecordingActive ? AudioState::recording : AudioState::idle)
            : std::nullopt;
    menu << hotkeyItem(state, L(AudioRecordingControlling::menuTitleKey(audio)), C::toggleAudioRecording,
                       A::audioRecording);
    StatusMenuEntry presentation = hotkeyItem(
        state,
        L(state.presentationActive ? QStringLiteral("menu.presentStop") : QStringLiteral("menu.present")),
        C::togglePresentation, A::presentation);
    presentation.checkable = true;
    presentation.checked = state.presentationActive;
    menu << presentation << StatusMenuEntry::separator();

    menu << item(L(QStringLiteral("menu.pinClipboard")), C::pinFromClipboard);
    StatusMenuEntry stickers = item(L(QStringLiteral("menu.hideStickers")), C::toggleAllStickers,
                                    StatusMenuKey{keyH, ModifierFlags::control()});
    const auto visibility = state.hasCoordinator ? state.stickers : std::nullopt;
    stickers.enabled = visibility && *visibility != StickerVisibility::none;
    stickers.checkable = true;
    stickers.checked = visibility == StickerVisibility::allHidden;
    menu << stickers << StatusMenuEntry::separator();

    menu << item(L(QStringLiteral("library.title")), C::openLibrary,
                 StatusMenuKey{keyL, ModifierFlags::command()});
    if (const auto recent = recentCaptures(state.recentCaptures))
        menu << *recent;
    menu << StatusMenuEntry::separator();
    if (state.siblingRunning) {
        StatusMenuEntry notice;
        notice.title = L(QStringLiteral("brenza.menu.siblingRunning"), state.siblingName);
        notice.enabled = false;
        menu << notice;
    }
    menu << item(L(QStringLiteral("onboarding.menu")), C::showOnboarding);
    menu << item(L(QStringLiteral("menu.settings")), C::openSettings,
                 StatusMenuKey{keyComma, ModifierFlags::command()});
    menu << quitItem();
    return menu;
}

StatusMenuEntry StatusMenu::quitItem() {
    return item(L(QStringLiteral("menu.quit")), StatusMenuCommand::quit,
                StatusMenuKey{keyQ, ModifierFlags::command()});
}
