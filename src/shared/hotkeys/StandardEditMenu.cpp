#include "shared/hotkeys/StandardEditMenu.h"

#include "shared/hotkeys/TextInputEditingCommands.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

namespace {

// The program has a single main menu, which it owns until the application ends.
std::unique_ptr<QMenuBar>& installed() {
    static std::unique_ptr<QMenuBar> menu;
    static const bool releasedWithApplication = [] {
        qAddPostRoutine([] { installed().reset(); });
        return true;
    }();
    Q_UNUSED(releasedWithApplication)
    return menu;
}

void addEditItem(QMenu* menu, const QString& title, EditAction action, const QKeySequence& keys) {
    QAction* item = menu->addAction(title);
    item->setShortcut(keys);
    item->setData(toRawValue(action));
    QObject::connect(item, &QAction::triggered, item,
                     [action] { TextInputEditingCommands::sendToFocusedWidget(action); });
}

} // namespace

std::unique_ptr<QMenuBar> StandardEditMenu::makeMainMenu() {
    auto bar = std::make_unique<QMenuBar>();
    QMenu* application = bar->addMenu(QString());
    QAction* quit = application->addAction(QStringLiteral("Quit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setData(QStringLiteral("terminate:"));
    // Windows that hide rather than close would stop quit().
    QObject::connect(quit, &QAction::triggered, quit, [] { QCoreApplication::exit(0); });

    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    addEditItem(edit, QStringLiteral("Undo"), EditAction::undo, QKeySequence(Qt::CTRL | Qt::Key_Z));
    addEditItem(edit, QStringLiteral("Redo"), EditAction::redo,
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    edit->addSeparator();
    addEditItem(edit, QStringLiteral("Cut"), EditAction::cut, QKeySequence(Qt::CTRL | Qt::Key_X));
    addEditItem(edit, QStringLiteral("Copy"), EditAction::copy, QKeySequence(Qt::CTRL | Qt::Key_C));
    addEditItem(edit, QStringLiteral("Paste"), EditAction::paste, QKeySequence(Qt::CTRL | Qt::Key_V));
    addEditItem(edit, QStringLiteral("Select All"), EditAction::selectAll,
                QKeySequence(Qt::CTRL | Qt::Key_A));
    return bar;
}

bool StandardEditMenu::mainMenuContainsPaste(const QMenuBar* menu) {
    if (!menu)
        return false;
    for (const QAction* item : menu->actions()) {
        const QMenu* submenu = item->menu();
        if (!submenu)
            continue;
        for (const QAction* entry : submenu->actions())
            if (entry->data().toString() == toRawValue(EditAction::paste))
                return true;
    }
    return false;
}

void StandardEditMenu::installIfNeeded() {
    std::unique_ptr<QMenuBar>& menu = installed();
    if (menu)
        for (const QAction* item : menu->actions())
            if (item->menu() && item->menu()->title() == QLatin1String("Edit"))
                return;
    menu = makeMainMenu();
}

QMenuBar* StandardEditMenu::mainMenu() {
    return installed().get();
}
