#pragma once
// What the user does to the camera bubble: dragging it (snapping to the edges and the
// middle), sending it to a corner, resizing it by wheel or pinch, zooming and panning the
// picture, and the bubble's menu. Each step changes the options or the panel's place,
// keeps the new value (settings, bubble preferences) and hands the options back to the
// controller that owns the bubble, which applies them.
#include "recording/onscreen/RecordingCameraBubblePanel.h"
#include "recording/onscreen/RecordingCameraMenu.h"
#include "recording/onscreen/RecordingCameraPreferences.h"

#include <QHash>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QVariantAnimation;
class Screens;
class SettingsStore;
class WindowServer;

// What the adjustments need of the bubble's controller.
class RecordingCameraBubbleHost {
public:
    virtual ~RecordingCameraBubbleHost() = default;
    // The shown bubble's panel; null while hidden.
    virtual RecordingCameraBubblePanel* bubblePanel() const = 0;
    // The recorded region, global screen coordinates.
    virtual QRectF bubbleRegion() const = 0;
    virtual RecordingCameraOptions bubbleOptions() const = 0;
    virtual RecordingCameraStage bubbleStage() const = 0;
    // The size of the camera's last rendered frame, read under the renderer's lock; none
    // while no renderer runs.
    virtual std::optional<QSizeF> cameraSourceSize() const = 0;
    // The cameras the menu offers.
    virtual QList<CaptureDevice> bubbleCameras() const = 0;
    // Applies the options (shows, resizes, re-renders, hides).
    virtual void reconfigureBubble(const QRectF& region, const RecordingCameraOptions& options,
                                   RecordingCameraStage stage) = 0;
};

class RecordingCameraAdjustments {
public:
    struct Services {
        SettingsStore& settings;
        const Screens& screens;
        // Tells which window lies on top under the pointer.
        WindowServer& windowServer;
    };

    // How a menu is shown: at the top-left point (Qt's global coordinates), returning once it
    // closed. Tests replace it; by default QMenu::exec.
    using MenuRunner = std::function<void(QMenu&, const QPoint&)>;

    RecordingCameraAdjustments(RecordingCameraBubbleHost& host, RecordingCameraPreferences preferences,
                               Services services);
    ~RecordingCameraAdjustments();

    // Connects the view's gestures (not onContentSizeChange, which is the controller's).
    void connect(RecordingCameraBubbleView& bubble);

    void dragBegan();
    // `movement`: total pointer movement since the drag began (points, y up).
    void drag(const QSizeF& movement);
    void dragEnded();
    void moveToCorner(RecordingCameraCorner corner);
    void adjustSize(double delta);
    void adjustZoom(double delta);
    bool canPan() const;
    void panBy(const QSizeF& movement);
    // A pinch; true when it was used (over the bubble's content, the bubble on top there).
    bool magnify(double magnification, Qt::KeyboardModifiers modifiers);

    // The menu below (or, near the screen's bottom, above) the rectangle, else at the
    // pointer; returns once it closed.
    void presentMenu(const std::optional<QRectF>& near);
    // A QMenu of the nodes; its action items carry tags 1, 2, 3 … (QAction::data), entered
    // in menuActions() afresh, and choosing one handles its action.
    std::unique_ptr<QMenu> menu(const QList<RecordingCameraMenuNode>& nodes);
    // The action of the open menu's item with that tag; nothing for an unknown tag.
    void handleMenu(int tag);
    void handle(const RecordingCameraAction& action);
    const QHash<int, RecordingCameraAction>& menuActions() const { return menuActions_; }
    // True while a bubble menu is on screen (the region overlay leaves the wheel alone then).
    static bool isMenuOpen();

    void setMenuRunner(MenuRunner runner) { menuRunner_ = std::move(runner); }
    // The current side: the stored size, or the automatic one for the region.
    double currentSide() const;

private:
    void append(const QList<RecordingCameraMenuNode>& nodes, QMenu& menu);
    void storeFraming(const RecordingCameraOptions& options);

    RecordingCameraBubbleHost& host_;
    RecordingCameraPreferences preferences_;
    Services services_;
    QPointF dragStartOrigin_;
    QHash<int, RecordingCameraAction> menuActions_;
    QPointer<QVariantAnimation> cornerAnimation_;
    MenuRunner menuRunner_;
    // Tells queued menu handlers whether this object still exists.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
