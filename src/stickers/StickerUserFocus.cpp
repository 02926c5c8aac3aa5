#include "stickers/StickerUserFocus.h"

#include "stickers/StickerPanel.h"

void StickerUserFocus::activateWindowOf(QWidget* widget) {
    if (!widget)
        return;
    if (auto* panel = qobject_cast<StickerPanel*>(widget->window())) {
        panel->allowUserInitiatedKey();
        panel->activateInFront();
        return;
    }
    widget->window()->activateWindow();
}
