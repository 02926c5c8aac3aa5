#include "stickers/content/StickerContextMenu.h"

#include "platform/KeyTable.h"
#include "shared/hotkeys/GlobalHotKey.h"

#include <QAction>
#include <QMenu>

namespace {

using Action = StickerMenuModel::Action;

constexpr char actionProperty[] = "pinnedStickerAction";
constexpr quint32 escapeKeysym = 0xff1b;
constexpr quint32 returnKeysym = 0xff0d;

// The key of a key equivalent ("e", "T", Return or the Escape character) in the stored form.
std::optional<quint32> virtualKeyFor(const QString& keyEquivalent) {
    if (keyEquivalent.size() != 1)
        return std::nullopt;
    const char16_t character = keyEquivalent.at(0).unicode();
    if (character == 27)
        return KeyTable::virtualKeyForKeysym(escapeKeysym);
    if (character == u'\r')
        return KeyTable::virtualKeyForKeysym(returnKeysym);
    // Printable ASCII keysyms are their characters; the table knows plain and shifted ones.
    return KeyTable::virtualKeyForKeysym(QChar(character).toLower().unicode());
}

// What the model groups: a separator before these entries.
bool startsGroup(Action action) {
    return action == Action::toggleShadow || action == Action::zoomIn ||
           action == Action::rotate90DegreesClockwise;
}

} // namespace

QString StickerContextMenu::shortcutLabel(const StickerMenuModel::Item& item) {
    if (auto shown = StickerMenuPresentation::keyEquivalentDisplayOverride(item))
        return *shown;
    const auto key = virtualKeyFor(StickerMenuPresentation::keyEquivalent(item.action));
    if (!key)
        return QString();
    const ModifierFlags modifiers = StickerMenuPresentation::keyEquivalentModifiers(item.action);
    return GlobalHotKey::displayName(*key, KeyTable::storedModifierMask(modifiers));
}

QString StickerContextMenu::text(const StickerMenuModel::Item& item) {
    const QString title = StickerMenuPresentation::title(item);
    const QString key = shortcutLabel(item);
    // QMenu right-aligns what follows a tab in the shortcut column.
    return key.isEmpty() ? title : title + u'\t' + key;
}

std::unique_ptr<QMenu> StickerContextMenu::build(const QList<StickerMenuModel::Item>& items,
                                                 const QList<QAction*>& extras,
                                                 std::function<void(Action)> trigger) {
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("pinnedStickerMenu"));
    for (const StickerMenuModel::Item& item : items) {
        if (item.action == Action::close) {
            // The manager's entries sit between two separators just above Close.
            menu->addSeparator();
            if (!extras.isEmpty()) {
                for (QAction* extra : extras) {
                    if (!extra->parent())
                        extra->setParent(menu.get());
                    menu->addAction(extra);
                }
                menu->addSeparator();
            }
        } else if (startsGroup(item.action)) {
            menu->addSeparator();
        }
        QAction* entry = menu->addAction(text(item));
        entry->setProperty(actionProperty, int(item.action));
        entry->setCheckable(item.isChecked);
        entry->setChecked(item.isChecked);
        const Action action = item.action;
        QObject::connect(entry, &QAction::triggered, menu.get(), [trigger, action] {
            if (trigger)
                trigger(action);
        });
    }
    return menu;
}

std::optional<StickerMenuModel::Action> StickerContextMenu::actionOf(const QAction* entry) {
    const QVariant value = entry ? entry->property(actionProperty) : QVariant();
    if (!value.isValid())
        return std::nullopt;
    return static_cast<Action>(value.toInt());
}
