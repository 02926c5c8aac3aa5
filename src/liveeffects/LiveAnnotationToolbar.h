#pragma once
// The small floating toolbar of drawing over a recording: the recording's tools, the live
// palette, undo and the board button, in one row next to the recording's heads-up bar. It
// shows the shared drawing state and hands every choice back to the drawing controller;
// it never takes the keyboard. It is capture chrome: kept out of the recording unless the
// user lets the program's windows be captured.
#include "annotation/RGBAColor.h"
#include "editor/live/LiveAnnotationTool.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <functional>

class AnnotationTooltip;
class CaptureChromeRegistry;
class LiveAnnotationToolbarModel;
class PanelWindows;
class QWidget;
class Screens;

class LiveAnnotationToolbar {
public:
    struct Actions {
        std::function<void(LiveAnnotationTool)> onSelectTool;
        std::function<void(const RGBAColor&)> onSelectColor;
        std::function<void()> onUndo;
        // The eraser's button was double-clicked.
        std::function<void()> onClear;
        std::function<void()> onCycleBackdrop;
    };

    static constexpr double buttonSize = 26;
    static constexpr double itemSpacing = 6;
    static constexpr double swatchDiameter = 14;
    static constexpr double gap = 8;

    // `owner` is the drawing overlay the toolbar stays in front of; may be null. The
    // tooltip shows the help text of the bar's buttons (none shows nothing).
    LiveAnnotationToolbar(PanelWindows& windows, const Screens& screens, CaptureChromeRegistry& chrome,
                          QWidget* owner, AnnotationTooltip* tooltip = nullptr);
    ~LiveAnnotationToolbar();
    LiveAnnotationToolbar(const LiveAnnotationToolbar&) = delete;
    LiveAnnotationToolbar& operator=(const LiveAnnotationToolbar&) = delete;

    // Builds the bar for the model, places it near the reference (global screen coordinates)
    // and shows it.
    void show(LiveAnnotationToolbarModel& model, const QRectF& reference, Actions actions);
    // Moves the panel near the reference; its size stays.
    void reposition(const QRectF& reference);
    void setVisible(bool visible);
    void close();

    QWidget* panel() const { return panel_; }
    bool isVisible() const;
    // The panel's frame, global screen coordinates.
    QRectF frame() const;

    // The panel's origin (bottom-left, global screen coordinates) for a bar of this size near
    // the reference: 8 pt below it, or above it where the screen's visible bottom is too close.
    static QPointF placement(const QSizeF& barSize, const QRectF& reference, const Screens& screens);
    // Tooltip captions of the buttons.
    static QString toolCaption(LiveAnnotationTool tool);
    static QString undoCaption();
    static QString boardCaption();

private:
    void moveTo(const QPointF& origin);

    PanelWindows& windows_;
    const Screens& screens_;
    CaptureChromeRegistry& chrome_;
    AnnotationTooltip* tooltip_;
    QPointer<QWidget> owner_;
    QPointer<QWidget> panel_;
};
