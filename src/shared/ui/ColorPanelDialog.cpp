#include "shared/ui/ColorPanelDialog.h"

#include <QColorDialog>
#include <QPointer>

namespace {
class QtColorPanelDialog final : public ColorPanelDialog {
public:
    ~QtColorPanelDialog() override { delete dialog_.data(); }

    void present(std::optional<QColor> initial) override {
        if (!dialog_)
            make();
        if (initial) {
            // Setting the colour emits the change signal as if the user had picked it.
            presetting_ = true;
            dialog_->setCurrentColor(*initial);
            presetting_ = false;
        }
        dialog_->show();
        dialog_->raise();
        dialog_->activateWindow();
    }

private:
    void make() {
        dialog_ = new QColorDialog();
        // Qt's own dialog: a native one may report only the final choice.
        dialog_->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        dialog_->setWindowFlag(Qt::WindowStaysOnTopHint);
        dialog_->setModal(false);
        QObject::connect(dialog_, &QColorDialog::currentColorChanged, dialog_, [this](const QColor& color) {
            if (!presetting_ && onColorChanged)
                onColorChanged(color);
        });
    }

    QPointer<QColorDialog> dialog_;
    bool presetting_ = false;
};
} // namespace

std::shared_ptr<ColorPanelDialog> ColorPanelDialog::system() {
    return std::make_shared<QtColorPanelDialog>();
}
