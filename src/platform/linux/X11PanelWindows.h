#pragma once
#include "platform/PanelWindows.h"

// Panels on X11 through the toolkit's own connection: the window shape and input shape by
// the SHAPE extension, the taskbar and pager exclusions as EWMH states, ownership as
// WM_TRANSIENT_FOR. Without an X11 connection only the toolkit's part happens.
class X11PanelWindows final : public PanelWindows {
public:
    bool isCompositing() const override;

protected:
    void willShow(QWidget& panel) override;
    void didShow(QWidget& panel) override;
    void applyShape(QWidget& panel, const PanelWindowState& state) override;
    void applyOwner(QWidget& panel, QWidget* owner) override;
};
