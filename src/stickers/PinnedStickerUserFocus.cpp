#include "stickers/PinnedStickerUserFocus.h"

#include "stickers/PinnedImagePanel.h"

void PinnedStickerUserFocus::activateWindowOf(QWidget* widget) {
    if (!widget)
        return;
    if (auto* panel = qobject_cast<PinnedImagePanel*>(widget->window())) {
        panel->allowUserInitiatedKey();
        panel->activateInFront();
        return;
    }
    widget->window()->activateWindow();
}
