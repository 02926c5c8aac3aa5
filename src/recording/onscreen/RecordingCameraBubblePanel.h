#pragma once
// The camera bubble's window: an unmanaged frameless panel that never takes the keyboard,
// holding a RecordingCameraBubbleView over its whole area. It stays in screen captures (the
// recording lets it in by its window number). Without a compositing manager the window is
// cut to what the bubble paints. Frames are global screen coordinates (y up).
#include "recording/onscreen/RecordingCameraOptions.h"
#include "recording/onscreen/RecordingCameraStage.h"

#include <QRectF>
#include <QRegion>
#include <QWidget>
#include <memory>
#include <optional>

class PaintedShape;
class PanelWindows;
class PinchGestureRouter;
class RecordingCameraBubbleView;
class Screens;

namespace RecordingCameraLevels {
// Above the region overlay and its pop-up menus while a region is armed.
inline constexpr qint64 arming = 103;
// The main-menu level while recording, with the drawing overlay.
inline constexpr qint64 recording = 24;
qint64 forStage(RecordingCameraStage stage);
} // namespace RecordingCameraLevels

class RecordingCameraBubblePanel final : public QWidget {
public:
    // The services and the router outlive the panel; without a router pinches do nothing.
    RecordingCameraBubblePanel(const QRectF& frame, const RecordingCameraOptions& options,
                               PanelWindows& windows, const Screens& screens, PinchGestureRouter* pinches);
    ~RecordingCameraBubblePanel() override;

    RecordingCameraBubbleView& bubble() const { return *bubble_; }

    QRectF frame() const;
    void setFrame(const QRectF& frame);

    qint64 level() const { return level_; }
    void setLevel(qint64 level);

    // The window's number for the recording's captured content.
    quint32 overlayWindowID();

    // Shows the panel in front without taking the keyboard.
    void showInFront();
    void hideFromScreen();

    // The shape shown without a compositing manager; none with one.
    std::optional<QRegion> paintedShape() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PanelWindows& windows_;
    const Screens& screens_;
    RecordingCameraBubbleView* bubble_;
    qint64 level_ = RecordingCameraLevels::recording;
    std::unique_ptr<PaintedShape> shape_;
};
