#pragma once
#include "platform/Screens.h"

// Displays, pointer and compositing as a test sets them. The primary display's Qt
// geometry follows the first screen: same size, top-left at the Qt origin.
class FakeScreens final : public Screens {
public:
    FakeScreens() = default;
    explicit FakeScreens(QList<ScreenDescription> screens) : screens_(std::move(screens)) {}

    QList<ScreenDescription> screens() const override { return screens_; }
    QPointF pointerLocation() const override { return pointer_; }
    QRectF primaryQtGeometry() const override {
        if (screens_.isEmpty())
            return {};
        return {0, 0, screens_.first().frame.width(), screens_.first().frame.height()};
    }
    bool isCompositing() const override { return compositing_; }

    void setScreens(QList<ScreenDescription> screens) { screens_ = std::move(screens); }
    void setPointer(const QPointF& location) { pointer_ = location; }
    void setCompositing(bool on) { compositing_ = on; }

    // A display whose visible frame is its frame less a menu bar at the top and a dock at the bottom.
    static ScreenDescription display(const QRectF& frame, double menuBar = 0, double dock = 0,
                                     double scale = 1) {
        return {frame, frame.adjusted(0, dock, 0, -menuBar), scale, QString()};
    }

private:
    QList<ScreenDescription> screens_;
    QPointF pointer_;
    bool compositing_ = true;
};
