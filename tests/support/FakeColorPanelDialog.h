#pragma once
// A colour panel that records how it was presented and lets a test play the user.
#include "shared/ui/ColorPanelDialog.h"

#include <QList>

class FakeColorPanelDialog final : public ColorPanelDialog {
public:
    void present(std::optional<QColor> initial) override {
        presentations.append(initial);
        shown = true;
        if (initial)
            color = *initial;
    }

    // The user picks a colour in the panel.
    void pick(const QColor& picked) {
        color = picked;
        if (onColorChanged)
            onColorChanged(picked);
    }

    // Every `present` call's preset, in order.
    QList<std::optional<QColor>> presentations;
    bool shown = false;
    QColor color;
};
