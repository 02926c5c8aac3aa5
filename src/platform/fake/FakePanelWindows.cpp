#include "platform/fake/FakePanelWindows.h"

#include <QWidget>
#include <QWindow>

void FakePanelWindows::applyOwner(QWidget& panel, QWidget* owner) {
    if (QWindow* window = panel.windowHandle())
        window->setTransientParent(owner ? owner->windowHandle() : nullptr);
}

void FakePanelWindows::requestActivation(QWidget& panel) {
    ++activations_[&panel];
    PanelWindows::requestActivation(panel);
}
