#include "platform/linux/QtModalAlert.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Fills the box; returns its buttons in the order of the content.
QList<QAbstractButton*> fill(QMessageBox& box, const AlertContent& content) {
    box.setIcon(QMessageBox::Warning);
    box.setText(content.message);
    box.setInformativeText(content.informativeText);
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
    if (!content.checkBoxTitle.isEmpty())
        box.setCheckBox(new QCheckBox(content.checkBoxTitle, &box));
    return buttons;
}

AlertAnswer answerOf(const QMessageBox& box, const QList<QAbstractButton*>& buttons) {
    AlertAnswer answer;
    answer.button = int(buttons.indexOf(box.clickedButton()));
    answer.checkBoxTicked = box.checkBox() && box.checkBox()->isChecked();
    return answer;
}
} // namespace

int QtModalAlert::run(const AlertContent& content) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return -1;
    QMessageBox box;
    const QList<QAbstractButton*> buttons = fill(box, content);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.activateWindow();
    box.raise();
    box.exec();
    return answerOf(box, buttons).button;
}

void QtModalAlert::ask(const AlertContent& content, QWidget* window,
                       std::function<void(AlertAnswer)> onAnswer) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        onAnswer({});
        return;
    }
    if (!window) {
        QMessageBox box;
        const QList<QAbstractButton*> buttons = fill(box, content);
        box.setWindowModality(Qt::ApplicationModal);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        // Shown first, so that raising and activating reach a mapped window.
        box.show();
        box.raise();
        box.activateWindow();
        box.exec();
        onAnswer(answerOf(box, buttons));
        return;
    }
    auto* box = new QMessageBox(window);
    const QList<QAbstractButton*> buttons = fill(*box, content);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, buttons, onAnswer = std::move(onAnswer)] { onAnswer(answerOf(*box, buttons)); });
    box->open();
}
