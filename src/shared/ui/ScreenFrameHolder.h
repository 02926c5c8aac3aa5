#pragma once
// Finds a control's frame on the screen at the moment it is needed (a click that opens a
// menu, a hover that shows a tooltip), in global screen coordinates (y upwards).
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <optional>

class ScreenFrameHolder {
public:
    ScreenFrameHolder() = default;
    explicit ScreenFrameHolder(QWidget* view) : view(view) {}

    // The widget whose frame is read; none when it is gone.
    QPointer<QWidget> view;

    // The view's frame on the screen; none when the holder has no view or the view is
    // in no shown window.
    std::optional<QRectF> screenFrame() const { return screenFrameOf(view.data()); }

    static std::optional<QRectF> screenFrameOf(const QWidget* widget);
};
