#pragma once
// Whether a sticker window may take the keyboard. A sticker shown without focus closes the
// gate, so that it never takes the keyboard passively (the window manager restoring focus
// to it, another window closing); every action of the user on the sticker (a click on its
// content or chrome, a right click, starting to browse) opens it before focusing the window.
struct StickerFocusGate {
    bool suppressesPassiveKeyRestoration = false;

    bool takesFocus() const { return !suppressesPassiveKeyRestoration; }
    void suppressPassiveKeyRestoration() { suppressesPassiveKeyRestoration = true; }
    // Closes the gate only for a visible window; a hidden one keeps its state.
    void suppressPassiveKeyRestoration(bool isVisible) {
        if (isVisible)
            suppressesPassiveKeyRestoration = true;
    }
    void allowUserInitiatedKey() { suppressesPassiveKeyRestoration = false; }

    bool operator==(const StickerFocusGate&) const = default;
};
