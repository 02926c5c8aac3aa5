#include "editor/session/AnnotationColorPanel.h"

#include "shared/ui/ColorPanelDialog.h"

#include <algorithm>

AnnotationColorPanel& AnnotationColorPanel::shared() {
    static auto* instance = new AnnotationColorPanel(ColorPanelDialog::system());
    return *instance;
}

AnnotationColorPanel::AnnotationColorPanel(std::shared_ptr<ColorPanelDialog> dialog) {
    setDialog(std::move(dialog));
}

AnnotationColorPanel::~AnnotationColorPanel() {
    if (dialog_)
        dialog_->onColorChanged = nullptr;
}

void AnnotationColorPanel::setDialog(std::shared_ptr<ColorPanelDialog> dialog) {
    if (dialog_)
        dialog_->onColorChanged = nullptr;
    dialog_ = std::move(dialog);
    dialog_->onColorChanged = [this](const QColor& color) { colorDidChange(color); };
}

void AnnotationColorPanel::present(std::optional<RGBAColor> initial,
                                   std::function<void(const RGBAColor&)> onChange) {
    onChange_ = std::move(onChange);
    std::optional<QColor> preset;
    if (initial) {
        auto unit = [](double v) { return float(std::clamp(v, 0.0, 1.0)); };
        preset = QColor::fromRgbF(unit(initial->red), unit(initial->green), unit(initial->blue), 1.0f);
    }
    dialog_->present(preset);
}

void AnnotationColorPanel::colorDidChange(const QColor& color) {
    if (!color.isValid() || !onChange_)
        return;
    // Any spec (HSV, CMYK, extended range) becomes plain sRGB within 0...1.
    const QColor rgb = color.toRgb();
    onChange_(RGBAColor{rgb.redF(), rgb.greenF(), rgb.blueF(), 1.0});
}
