#pragma once
#include "platform/Screens.h"

#include <QMutex>

// The displays as Qt reports them; the work area comes from the window manager, and each
// display's identifier is the capture backends' for it (XcbDisplayLayout: a RandR monitor,
// else an output, else the root window).
class QtScreens final : public Screens {
public:
    QList<ScreenDescription> screens() const override;
    QPointF pointerLocation() const override;
    QRectF primaryQtGeometry() const override;
    bool isCompositing() const override;
    void observeChanges(QObject* context, std::function<void()> handler) override;

private:
    // The identifiers of the last arrangement read: asking the server again on each call
    // would cost several round trips, and callers ask often.
    mutable QMutex mutex_;
    mutable QString arrangement_;
    mutable QList<std::optional<quint32>> displayIDs_;
};
