#pragma once
// Whether a sticker window may take the keyboard. A sticker shown without focus closes the
// gate, so that it never takes the keyboard passively (the window manager restoring focus
// to it, another window closing); every action of the user on the sticker (a click on its
// content or chrome, a right click, starting to browse) opens it before focusing the window.
struct StickerFocusGate {
    bool suppressesPassiveFocusRestoration = false;

    bool takesFocus() const { return !suppressesPassiveFocusRestoration; }
    void suppressPassiveFocusRestoration() { suppressesPassiveFocusRestoration = true; }
    // Closes the gate only for a visible window; a hidden one keeps its state.
    void suppressPassiveFocusRestoration(bool isVisible) {
        if (isVisible)
            suppressesPassiveFocusRestoration = true;
    }
    void allowUserInitiatedFocus() { suppressesPassiveFocusRestoration = false; }

    bool operator==(const StickerFocusGate&) const = default;
};
