#include "shared/ui/SaveFileDialog.h"

#include <QFileDialog>

namespace {
class QtSaveFileDialog final : public SaveFileDialog {
public:
    std::optional<QString> run(const Request& request) override {
        QFileDialog dialog;
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(request.nameFilter);
        dialog.setDefaultSuffix(request.defaultSuffix);
        if (request.folder)
            dialog.setDirectory(*request.folder);
        dialog.selectFile(request.proposedName);
        // Replacing an existing file is confirmed by the dialog itself.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
        dialog.raise();
        dialog.activateWindow();
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    }
};
} // namespace

std::shared_ptr<SaveFileDialog> SaveFileDialog::system() {
    return std::make_shared<QtSaveFileDialog>();
}
