#pragma once
// The one bridge from the editor to the colour panel: each `present` call takes over the
// panel's reports, which reach only its callback, as sRGB colours at full opacity.
#include "annotation/RGBAColor.h"

#include <functional>
#include <memory>
#include <optional>

class ColorPanelDialog;

class AnnotationColorPanel {
public:
    static AnnotationColorPanel& shared();

    explicit AnnotationColorPanel(std::shared_ptr<ColorPanelDialog> dialog);
    AnnotationColorPanel(const AnnotationColorPanel&) = delete;
    AnnotationColorPanel& operator=(const AnnotationColorPanel&) = delete;
    ~AnnotationColorPanel();

    // Shows the panel, preset to the colour at full opacity when one is given, and sends
    // later changes to `onChange` instead of any earlier callback.
    void present(std::optional<RGBAColor> initial, std::function<void(const RGBAColor&)> onChange);

    // Replaces the panel shown (tests and the gallery use their own).
    void setDialog(std::shared_ptr<ColorPanelDialog> dialog);
    ColorPanelDialog& dialog() const { return *dialog_; }

private:
    void colorDidChange(const QColor& color);

    std::shared_ptr<ColorPanelDialog> dialog_;
    std::function<void(const RGBAColor&)> onChange_;
};
