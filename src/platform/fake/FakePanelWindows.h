#pragma once
#include "platform/PanelWindows.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <map>

// Panels made by the toolkit alone, as under the offscreen platform: the window system's
// part is only counted, and whether a compositing manager runs is the test's to say.
class FakePanelWindows final : public PanelWindows {
public:
    bool compositing = false;

    bool isCompositing() const override { return compositing; }

    // The visible shape as the window system holds it (none: the whole window), whole
    // shapes and piecewise changes applied; and the piecewise changes, in order.
    std::optional<QRegion> shownShape(const QWidget& panel) const {
        const auto it = shapes_.find(&panel);
        return it == shapes_.end() ? std::nullopt : it->second;
    }
    QList<QRect> shapeChanges;

    // How often the panel was mapped and asked for the keyboard.
    int showCount(const QWidget& panel) const { return count(shows_, panel); }
    int activationCount(const QWidget& panel) const { return count(activations_, panel); }
    // The panels put in front, in order (the offscreen platform does not stack windows).
    QList<const QWidget*> raised;
    // What the screen shows beneath every panel (none: the window system cannot tell), and
    // how often it was asked.
    std::optional<QColor> beneath;
    int beneathGrabs = 0;

    QImage grabBeneath(QWidget&, const QRect& area) override;

    // A window system that is slow to place windows: requests wait until released, in order.
    bool holdsGeometry = false;
    void releaseGeometry();

protected:
    void willShow(QWidget&) override {}
    void didShow(QWidget& panel) override { ++shows_[&panel]; }
    void applyShape(QWidget& panel, const PanelWindowState& state) override;
    void applyShapeChange(QWidget& panel, const QRect& area, const QRegion& shown) override;
    void applyOwner(QWidget& panel, QWidget* owner) override;
    void requestActivation(QWidget& panel) override;
    void raise(QWidget& panel) override { raised.append(&panel); }
    void applyGeometry(QWidget& panel, const QRect& geometry) override;

private:
    static int count(const std::map<const QWidget*, int>& counts, const QWidget& panel) {
        const auto it = counts.find(&panel);
        return it == counts.end() ? 0 : it->second;
    }

    std::map<const QWidget*, int> shows_;
    std::map<const QWidget*, int> activations_;
    std::map<const QWidget*, std::optional<QRegion>> shapes_;
    QList<std::pair<QPointer<QWidget>, QRect>> heldGeometry_;
};
