#include "app/delegate/StatusMenuWidget.h"

#include "platform/KeyTable.h"
#include "platform/StatusTray.h"

#include <QStyleOptionMenuItem>

namespace {

const char titleProperty[] = "brenzaTitle";
const char keyLabelProperty[] = "brenzaKeyLabel";

void addEntries(StatusMenuWidget& menu, const QList<StatusMenuEntry>& entries, const StatusTray& tray,
                const StatusMenuWidget::Run& run) {
    for (const StatusMenuEntry& entry : entries) {
        if (entry.kind == StatusMenuEntry::Kind::separator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = nullptr;
        if (entry.kind == StatusMenuEntry::Kind::submenu) {
            auto* submenu = new StatusMenuWidget(&menu);
            addEntries(*submenu, entry.children, tray, run);
            action = menu.addMenu(submenu);
        } else {
            action = menu.addAction(QString());
            if (entry.command)
                QObject::connect(action, &QAction::triggered, &menu, [run, entry] { run(entry); });
        }
        action->setText(tray.menuText(entry.title));
        action->setProperty(titleProperty, entry.title);
        action->setEnabled(entry.enabled);
        action->setCheckable(entry.checkable);
        action->setChecked(entry.checked);
        if (entry.key) {
            if (const auto key = KeyTable::qtKeyForVirtualKey(entry.key->virtualKey)) {
                // Only a label: the global hot keys run the captures, and these keys act
                // only while the menu itself has the keyboard.
                action->setShortcut(QKeySequence(KeyTable::qtModifiers(entry.key->modifiers) | *key));
                action->setShortcutContext(Qt::WidgetShortcut);
            }
            action->setProperty(keyLabelProperty, entry.key->label());
        }
    }
}

} // namespace

void StatusMenuWidget::fill(const QList<StatusMenuEntry>& entries, const StatusTray& tray, const Run& run) {
    // The old items' actions go with clear(); their submenus are ours to delete.
    clear();
    for (QMenu* submenu : findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        submenu->deleteLater();
    addEntries(*this, entries, tray, run);
}

void StatusMenuWidget::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
    QMenu::initStyleOption(option, action);
    const QVariant title = action->property(titleProperty);
    if (!title.isValid())
        return;
    // Menus draw "&" as a mnemonic mark: doubled, it reads as itself.
    option->text = title.toString().replace(QLatin1Char('&'), QStringLiteral("&&"));
    const QString key = action->property(keyLabelProperty).toString();
    if (!key.isEmpty())
        option->text += QLatin1Char('\t') + key;
}
