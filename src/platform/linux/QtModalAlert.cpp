#include "platform/linux/QtModalAlert.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

int QtModalAlert::run(const AlertContent& content) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return -1;
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setText(content.message);
    box.setInformativeText(content.informativeText);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    QList<QAbstractButton*> buttons;
    for (qsizetype i = 0; i < content.buttons.size(); ++i) {
        // The first button is the default; the last of several dismisses.
        const auto role = i == 0                            ? QMessageBox::AcceptRole
                          : i == content.buttons.size() - 1 ? QMessageBox::RejectRole
                                                            : QMessageBox::ActionRole;
        buttons.append(box.addButton(content.buttons[i], role));
    }
    if (!buttons.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
    box.activateWindow();
    box.raise();
    box.exec();
    return int(buttons.indexOf(box.clickedButton()));
}
