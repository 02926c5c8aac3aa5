#pragma once
// The annotation toolbar of a picture sticker edited in place, floating in a panel of its
// own: centred 8 points under the sticker, or above it when there is no room below, kept
// 8 points inside the visible part of the screen, following the sticker, laid out again
// at its fitting size whenever the editor's tool or selection changes, and dragged by the
// toolbar's handle, after which it keeps the user's place. It fades in when shown.
// Global screen points, y upwards. Main thread.
#include "editor/session/AnnotationAction.h"
#include "editor/toolbar/AnnotationToolbar.h"
#include "platform/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

class AnnotationEditorController;
class PanelWindows;
class StickerPanel;
class Screens;

class AnnotationEditToolbarPanel final : public QObject {
    Q_OBJECT

public:
    static constexpr double fadeSeconds = 0.16;
    static constexpr double minimumWidth = 360;
    static constexpr double minimumHeight = 40;
    // Gap to the sticker and to the visible frame's edges.
    static constexpr double gap = 8;

    // The services outlive the panel.
    AnnotationEditToolbarPanel(AnnotationEditorController& editor, bool showsPinAction,
                               std::function<void(AnnotationAction)> onFinish, std::function<void()> onCancel,
                               PanelWindows& windows, const Screens& screens, Scheduler& scheduler,
                               AnnotationToolbar::Services toolbarServices = {});
    ~AnnotationEditToolbarPanel() override;

    QWidget& panel() const;
    AnnotationToolbar& toolbar() const { return *toolbar_; }
    // The sticker it belongs to while shown.
    StickerPanel* pinWindow() const { return pinWindow_.data(); }
    bool isUserPositioned() const { return isUserPositioned_; }
    double alpha() const { return alpha_; }
    bool isOnScreen() const;
    QRectF frame() const { return frame_; }

    // Beside the sticker, attached to it (once), faded in from clear over 0.16 s.
    void show(StickerPanel& sticker);
    // At once, no fade; later changes of the editor move nothing.
    void hide();
    // Places the panel at its fitting size (see the class comment).
    void reflow();

private:
    void dragBy(bool isFirst);
    void setFrame(const QRectF& frame);
    void setAlpha(double alpha);
    void followSticker();

    QPointer<AnnotationEditorController> editor_;
    PanelWindows& windows_;
    const Screens& screens_;
    Scheduler& scheduler_;
    std::unique_ptr<QWidget> panel_;
    AnnotationToolbar* toolbar_ = nullptr;
    QPointer<StickerPanel> pinWindow_;
    QRectF frame_;
    QRectF followedStickerFrame_;
    std::optional<QPointF> dragCursorOffset_;
    bool isUserPositioned_ = false;
    double alpha_ = 1;
    ScheduledWork fade_;
    QMetaObject::Connection following_;
};
