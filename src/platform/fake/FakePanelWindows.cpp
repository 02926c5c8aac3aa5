#include "platform/fake/FakePanelWindows.h"

#include <utility>

#include <QWidget>
#include <QWindow>

void FakePanelWindows::applyOwner(QWidget& panel, QWidget* owner) {
    if (QWindow* window = panel.windowHandle())
        window->setTransientParent(owner ? owner->windowHandle() : nullptr);
}

void FakePanelWindows::applyShape(QWidget& panel, const PanelWindowState& state) {
    shapes_[&panel] = state.visibleShape;
}

void FakePanelWindows::applyShapeChange(QWidget& panel, const QRect& area, const QRegion& shown) {
    shapeChanges.append(area);
    std::optional<QRegion>& shape = shapes_[&panel];
    const QRegion before = shape ? *shape : QRegion(panel.rect());
    shape = before.subtracted(QRegion(area)).united(shown & area);
}

void FakePanelWindows::requestActivation(QWidget& panel) {
    ++activations_[&panel];
    PanelWindows::requestActivation(panel);
}

QImage FakePanelWindows::grabBeneath(QWidget&, const QRect& area) {
    ++beneathGrabs;
    if (!beneath || area.isEmpty())
        return {};
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(*beneath);
    return image;
}

void FakePanelWindows::applyGeometry(QWidget& panel, const QRect& geometry) {
    if (holdsGeometry)
        heldGeometry_.append({&panel, geometry});
    else
        PanelWindows::applyGeometry(panel, geometry);
}

void FakePanelWindows::releaseGeometry() {
    const auto held = std::exchange(heldGeometry_, {});
    for (const auto& [panel, geometry] : held)
        if (panel)
            PanelWindows::applyGeometry(*panel, geometry);
}
