#pragma once
// What the user acting on a sticker's content does to its window: the sticker panel's
// focus gate opens and the window takes the keyboard, in front.
class QWidget;

namespace StickerUserFocus {
// For the window holding the widget: a sticker panel opens its gate and activates in front;
// any other window is only activated.
void activateWindowOf(QWidget* widget);
} // namespace StickerUserFocus
