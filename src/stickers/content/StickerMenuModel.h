#pragma once
// What a sticker's context menu offers for its payload and mode, in order, with titles,
// check marks and keys; what Escape and losing focus do; and how the tray's item that
// hides and shows all stickers looks. Values only: the sticker window builds the menu and
// performs its actions.
#include "platform/ModifierFlags.h"

#include <QList>
#include <QString>
#include <optional>

namespace StickerMenuModel {

enum class Action {
    editAnnotation,
    saveToFile,
    toggleTextEditing,
    toggleImageTextSelection,
    copyAllImageText,
    translate,
    toggleVideoPlayback,
    copy,
    close,
    hideAll,
    toggleShadow,
    zoomIn,
    zoomOut,
    resetZoom,
    rotate90DegreesClockwise,
    flipHorizontally,
    flipVertically
};

struct Item {
    Action action = Action::copy;
    // Looked up already.
    QString title;
    // Shown beside the entry, for display only.
    std::optional<QString> shortcut;
    bool isChecked = false;

    bool operator==(const Item&) const = default;
};

// What the sticker allows and what it is doing now. The allows… switches come from the
// payload and the sticker's state.
struct Conditions {
    bool allowsImageTransforms = false;
    bool allowsTextEditing = false;
    bool allowsImageTextSelection = false;
    bool allowsAnnotationEditing = false;
    bool allowsSaveToFile = false;
    bool allowsTranslation = false;
    bool isEditingText = false;
    bool isSelectingImageText = false;
    bool showsShadow = false;
    // None when the sticker shows no movie.
    std::optional<bool> isVideoPlaying;
};

// Always at least copy, hide all, shadow, the three zoom entries and close. No separators:
// the window places them.
QList<Item> items(const Conditions& conditions);

} // namespace StickerMenuModel

inline size_t qHash(StickerMenuModel::Action action, size_t seed = 0) noexcept {
    return qHash(static_cast<int>(action), seed);
}

namespace StickerMenuPresentation {
QString title(const StickerMenuModel::Item& item);
// The entry's key ("e", "=", Return, the Escape character…), empty for none.
QString keyEquivalent(StickerMenuModel::Action action);
// Ctrl for save (command), Super for hide all (control), none elsewhere.
ModifierFlags keyEquivalentModifiers(StickerMenuModel::Action action);
// "Esc" for close, shown in place of the key; none for every other entry.
std::optional<QString> keyEquivalentDisplayOverride(const StickerMenuModel::Item& item);
} // namespace StickerMenuPresentation

// Escape leaves a mode first and closes the sticker only when none is active.
namespace StickerEscapeKeyRouter {
enum class Action { finishTextEditing, finishImageTextSelection, close };
Action action(bool isEditingText, bool isSelectingImageText);
} // namespace StickerEscapeKeyRouter

// Losing the keyboard ends a text mode.
namespace StickerFocusRouter {
enum class WindowDidResignKeyAction { finishTransientMode, none };
WindowDidResignKeyAction windowDidResignKeyAction(bool isEditingText, bool isSelectingImageText);
} // namespace StickerFocusRouter
