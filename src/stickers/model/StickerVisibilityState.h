#pragma once
// Whether stickers exist and show, and how the tray's "Hide Stickers" item looks for it.

enum class StickerVisibilityState {
    // No stickers.
    none,
    // At least one sticker window is visible.
    someVisible,
    // Stickers exist and none is visible.
    allHidden
};

namespace StickerVisibilityMenuState {
struct Item {
    bool isEnabled = false;
    bool isChecked = false;
    bool operator==(const Item&) const = default;
};
// Disabled without stickers; checked while all are hidden.
inline Item item(StickerVisibilityState state) {
    return {state != StickerVisibilityState::none, state == StickerVisibilityState::allHidden};
}
} // namespace StickerVisibilityMenuState
