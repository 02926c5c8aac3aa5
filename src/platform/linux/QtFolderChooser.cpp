#include "platform/linux/QtFolderChooser.h"

#include <QFileDialog>

void QtFolderChooser::chooseFolder(const Request& request, Completion completion) {
    QWidget* parent = request.parent && request.parent->isVisible() ? request.parent : nullptr;
    auto* dialog = new QFileDialog(parent, request.title, request.startFolder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (!request.prompt.isEmpty())
        dialog->setLabelText(QFileDialog::Accept, request.prompt);
    QObject::connect(
        dialog, &QFileDialog::finished, dialog, [dialog, completion = std::move(completion)](int result) {
            std::optional<QString> folder;
            const QStringList chosen = dialog->selectedFiles();
            if (result == QDialog::Accepted && !chosen.isEmpty() && !chosen.constFirst().isEmpty())
                folder = chosen.constFirst();
            if (completion)
                completion(folder);
        });
    // A sheet on a visible window; otherwise a dialog of its own that blocks the program
    // (open() would make it window-modal, which blocks nothing without a parent).
    if (parent) {
        dialog->open();
    } else {
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
    }
}
