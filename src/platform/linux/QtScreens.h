#pragma once
#include "platform/Screens.h"

// The displays as Qt reports them; the work area comes from the window manager, and each
// display's identifier is its RandR output (the root window without RandR outputs).
class QtScreens final : public Screens {
public:
    QList<ScreenDescription> screens() const override;
    QPointF pointerLocation() const override;
    QRectF primaryQtGeometry() const override;
    bool isCompositing() const override;
    void observeChanges(QObject* context, std::function<void()> handler) override;
};
