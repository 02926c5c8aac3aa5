#pragma once
// A sticker's context menu as a QMenu: the menu model's entries in order, with the
// separators between their groups, the sticker manager's extra entries just above Close,
// check marks, and each entry's key after a tab as Linux writes it ("Ctrl+S", "Esc").
#include "stickers/content/StickerMenuModel.h"

#include <QList>
#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace StickerContextMenu {
// The entry's key as shown: the display override when there is one, else the key
// equivalent with its modifiers; empty for an entry without a key.
QString shortcutLabel(const StickerMenuModel::Item& item);
// "Title\tKey", or the title alone.
QString text(const StickerMenuModel::Item& item);
// Choosing an entry calls trigger with its action; extras are added as they are (the menu
// takes those without a parent).
std::unique_ptr<QMenu> build(const QList<StickerMenuModel::Item>& items, const QList<QAction*>& extras,
                             std::function<void(StickerMenuModel::Action)> trigger);
// The model's action an entry of a built menu stands for; none for separators and extras.
std::optional<StickerMenuModel::Action> actionOf(const QAction* entry);
} // namespace StickerContextMenu
