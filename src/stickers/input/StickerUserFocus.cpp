#include "stickers/input/StickerUserFocus.h"

#include "stickers/panel/StickerPanel.h"

void StickerUserFocus::activateWindowOf(QWidget* widget) {
    if (!widget)
        return;
    if (auto* panel = qobject_cast<StickerPanel*>(widget->window())) {
        panel->allowUserInitiatedFocus();
        panel->activateInFront();
        return;
    }
    widget->window()->activateWindow();
}
