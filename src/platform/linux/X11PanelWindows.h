#pragma once
#include "platform/PanelWindows.h"

#include <memory>

// Panels on X11 through the toolkit's own connection: the window shape and input shape by
// the SHAPE extension, the taskbar and pager exclusions as EWMH states, ownership as
// WM_TRANSIENT_FOR. Without an X11 connection only the toolkit's part happens.
class X11PanelWindows final : public PanelWindows {
public:
    X11PanelWindows();
    ~X11PanelWindows() override;
    bool isCompositing() const override;
    QImage grabBeneath(QWidget& panel, const QRect& area) override;

protected:
    void willShow(QWidget& panel) override;
    void didShow(QWidget& panel) override;
    void applyShape(QWidget& panel, const PanelWindowState& state) override;
    void applyShapeChange(QWidget& panel, const QRect& area, const QRegion& shown) override;
    void applyOwner(QWidget& panel, QWidget* owner) override;

private:
    class CoverageFilter;
    // Hears the X server's visibility notices of the panels (installed with the first panel
    // shown, when the application exists).
    std::unique_ptr<CoverageFilter> coverage_;
};
