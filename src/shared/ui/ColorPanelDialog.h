#pragma once
// The desktop's colour chooser as a floating panel: non-modal, without buttons or an
// opacity control, above other windows. It reports every colour the user moves through,
// and only those: presetting it reports nothing.
#include <QColor>
#include <functional>
#include <memory>
#include <optional>

class ColorPanelDialog {
public:
    virtual ~ColorPanelDialog() = default;

    // Shows and raises the panel, preset to the colour when one is given (otherwise it
    // keeps the colour it shows).
    virtual void present(std::optional<QColor> initial) = 0;

    // Set by the owner; called with each colour the user picks while the panel is up.
    std::function<void(const QColor&)> onColorChanged;

    // The Qt colour dialog, made when first presented.
    static std::shared_ptr<ColorPanelDialog> system();
};
