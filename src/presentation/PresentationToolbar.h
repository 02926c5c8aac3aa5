#pragma once
// The floating toolbar of presentation mode: an unmanaged panel above the surfaces that never
// takes the keyboard, showing the bar on a rounded dark plate with a grip at its start. The
// grip drags it; dropped near a screen edge it docks there (a column on the left and right
// edges, a row on the top and bottom ones), elsewhere it floats. It stores nothing itself: its
// owner hears of every final place through the callbacks and passes the stored dock back to
// `show` next time. Points and rectangles are global screen coordinates (y upwards).
#include "platform/Screens.h"
#include "presentation/PresentationToolbarBar.h"
#include "shared/presentation/PresentationPreferences.h"
#include "shared/presentation/PresentationToolbarDock.h"
#include "shared/ui/ScreenFrameHolder.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <optional>

class AnnotationTooltip;
class CaptureChromeRegistry;
class FocusableOverlayPanel;
class PanelWindows;
class PreferencesStore;
class PresentationToolbarModel;
class QPropertyAnimation;
class WindowFocusGrab;

// The drag handle at the bar's start: a grid of dots under an open hand.
class PresentationToolbarGrip final : public QWidget {
public:
    explicit PresentationToolbarGrip(QWidget* parent = nullptr);

    // The drag's step (global coordinates, y upwards) and its end.
    std::function<void(const QSizeF& delta)> onDrag;
    std::function<void()> onDragEnded;
    bool isVertical() const { return vertical_; }
    void setVertical(bool vertical);

    // The dots' squares for a grip of this size: two columns of four in a row, four columns
    // of two in a column, on a 5-point pitch, centred.
    static QList<QRectF> dots(const QSizeF& size, bool vertical);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool vertical_ = false;
    std::optional<QPointF> last_;
    bool dragged_ = false;
};

class PresentationToolbar final : public QObject {
    Q_OBJECT
    // The panel's geometry in Qt's coordinates: what docking animates.
    Q_PROPERTY(QRect panelGeometry READ panelGeometry WRITE setPanelGeometry)
public:
    struct Services {
        Screens& screens;
        PanelWindows& windows;
        WindowFocusGrab& focus;
        // Where the free toolbar's relative place is stored.
        PreferencesStore& defaults;
        CaptureChromeRegistry& chrome;
        // The help text of the bar's controls; none shows nothing.
        AnnotationTooltip* tooltip = nullptr;
    };
    using Actions = PresentationToolbarActions;
    using DockPlace = PresentationPreferences::ToolbarDockPlace;

    // Above the surfaces, below the magnifier's lens.
    static constexpr qint64 windowLevel = 27;
    static constexpr double cornerRadius = 12;
    static constexpr double gripLength = 16;
    // From the bar's start to the grip's centre.
    static constexpr double gripOffset = 12;
    // The docking distance while the bar shows as a column; a row uses the layout's own.
    static constexpr double columnDockThreshold = 160;
    static constexpr int dockAnimationMilliseconds = 200;

    explicit PresentationToolbar(const Services& services, QObject* parent = nullptr);
    ~PresentationToolbar() override;

    // Builds the bar for the model and shows the panel on the screen, docked when a dock is
    // given. Once per toolbar.
    void show(PresentationToolbarModel& model, Actions actions, const ScreenDescription& screen,
              const std::optional<DockPlace>& dock);
    // Puts the bar on another screen: docked to the same edge there, or at the stored relative
    // place (else the default one). No callback.
    void moveTo(const ScreenDescription& screen);
    // Undocks and puts the bar at its screen's default place.
    void resetPosition();
    // Hides and lets go of the panel and its views; a closed toolbar is not shown again. The
    // panel is deleted once the event loop is back; returns it, if any, on its way out.
    FocusableOverlayPanel* close();
    // In front of the panels of its level (new surfaces must not cover it).
    void showInFront();
    // The screen the bar is on: the docked one, else by the panel's place.
    std::optional<ScreenDescription> hostScreen() const;
    // The exit button's caption: the text, with the hot key's name in parentheses.
    static QString exitCaption(const std::optional<QString>& hotkey);

    // The grip's drag: follows the pointer on the allowed screens and previews the orientation
    // of an edge within reach; its end docks, undocks or keeps the bar free.
    void dragBy(const QSizeF& delta);
    void dragEnded();

    // The owner's callbacks.
    // The panel's origin after the bar came to rest floating.
    std::function<void(const QPointF& origin)> onMoved;
    // The new dock, or none once undocked.
    std::function<void(const std::optional<DockPlace>& dock)> onDockChanged;
    // The screens the bar may be dragged on; all screens when not set.
    std::function<QList<ScreenDescription>()> allowedScreens;
    // A right click on the plate, at this point.
    std::function<void(const QPointF& point)> onRightClick;

    FocusableOverlayPanel* panel() const;
    PresentationToolbarGrip* grip() const { return grip_; }
    PresentationToolbarBar* bar() const { return bar_; }
    QWidget* container() const { return container_; }
    std::optional<PresentationToolbarDock> dock() const { return dock_; }
    double dockAlong() const { return dockAlong_; }
    std::optional<quint32> dockScreenID() const { return dockScreenID_; }
    bool isDragging() const { return isDragging_; }
    // The plate's fitting size in the current orientation.
    QSizeF barSize() const { return barSize_; }
    // The width of the bar when last laid out as a row.
    double horizontalWidth() const { return horizontalWidth_; }
    // The panel's frame; empty without a panel.
    QRectF frame() const;
    // Moves the panel's origin, its size kept.
    void setOrigin(const QPointF& origin);
    // Where a docking animation is heading; none while none runs.
    std::optional<QRectF> animationTarget() const;

    QRect panelGeometry() const;
    void setPanelGeometry(const QRect& geometry);

private:
    void applyLayoutConstraints(bool vertical);
    void applyOrientation(bool vertical);
    void dockTo(PresentationToolbarDock edge, double along, const ScreenDescription& screen);
    void undock();
    QRectF dockedFrame(PresentationToolbarDock edge, const std::optional<ScreenDescription>& screen) const;
    std::optional<ScreenDescription> dockScreen() const;
    QList<ScreenDescription> candidateScreens() const;
    std::optional<ScreenDescription> candidateContaining(const QPointF& point) const;
    void setFrame(const QRectF& frame, bool animated = false);
    void measure();

    Screens& screens_;
    PanelWindows& windows_;
    WindowFocusGrab& focus_;
    PreferencesStore& defaults_;
    CaptureChromeRegistry& chrome_;
    AnnotationTooltip* tooltip_;
    QPointer<FocusableOverlayPanel> panel_;
    QPointer<PresentationToolbarGrip> grip_;
    QPointer<PresentationToolbarBar> bar_;
    QPointer<QWidget> container_;
    QPointer<PresentationToolbarModel> model_;
    std::optional<PresentationToolbarDock> dock_;
    double dockAlong_ = 0.5;
    std::optional<quint32> dockScreenID_;
    bool isDragging_ = false;
    std::optional<QPointF> dragStartPointer_;
    double horizontalWidth_ = 0;
    QSizeF barSize_;
    ScreenFrameHolder effectsAnchor_;
    ScreenFrameHolder snapshotAnchor_;
    QPointer<QPropertyAnimation> animation_;
};
