#pragma once
// One group of a sticker's chrome in its own small panel: attached to the sticker window
// (at its level, above it, never focused), placed outside the sticker's bounds, and faded
// in and out. A fade-out orders the panel out only if nothing was asked of it since it
// began.
#include "platform/Scheduler.h"

#include <QList>
#include <QRectF>
#include <QRegion>
#include <memory>
#include <optional>

class AnnotationTooltip;
class PanelWindows;
class StickerChromeHost;
class StickerPanel;
class QWidget;
class Screens;

class StickerChromePanel final {
public:
    static constexpr double fadeSeconds = 0.16;

    enum class Content {
        // A group: a capsule that takes the pointer.
        group,
        // The drag strip behind the groups: clear. Without a compositing manager nothing can
        // be clear, so it shows nothing and takes no pointer.
        clear,
    };

    // rootView: the group's content (none for the drag strip); the panel takes it. The
    // tooltip shows the help text of its controls (none shows nothing).
    StickerChromePanel(PanelWindows& windows, const Screens& screens, Scheduler& scheduler, QWidget* rootView,
                       Content content = Content::group, AnnotationTooltip* tooltip = nullptr);
    ~StickerChromePanel();
    StickerChromePanel(const StickerChromePanel&) = delete;
    StickerChromePanel& operator=(const StickerChromePanel&) = delete;

    QWidget& panel() const { return *panel_; }
    StickerChromeHost& hostWidget() const { return *hostWidget_; }
    int fadeGeneration() const { return fadeGeneration_; }
    // The panel's alpha: 0 is clear, 1 opaque.
    double alpha() const { return alpha_; }
    bool isOnScreen() const;
    // The sticker the panel is attached to, if any.
    QWidget* parentWindow() const;

    // Global screen coordinates, y upwards; whole points.
    QRectF frame() const { return frame_; }
    void setFrame(const QRectF& frame);
    QSizeF fittingSize();
    // The clear drag strip behind the groups leaves the pointer to them wherever they lie
    // (global frames), whichever way the window manager stacks the panels.
    void setPointerHoles(const QList<QRectF>& frames);

    // Attached above the parent and faded in over 0.16 s.
    void show(StickerPanel& parent);
    // At the alpha at once; at 0.001 or less detached and ordered out.
    void setRevealAlpha(double alpha, StickerPanel& parent);
    // Faded out over 0.16 s, then detached and ordered out; at once when not on screen.
    void hide();

private:
    void attachTo(StickerPanel& parent);
    void hideFromScreen();
    void setAlpha(double alpha);
    void fadeTo(double target, bool hideFromScreenAtEnd);
    void applyShape();

    PanelWindows& windows_;
    const Screens& screens_;
    Scheduler& scheduler_;
    Content content_;
    std::unique_ptr<QWidget> panel_;
    StickerChromeHost* hostWidget_ = nullptr;
    bool translucent_ = false;
    std::optional<QRegion> pointerRegion_;
    QRectF frame_;
    double alpha_ = 1;
    int fadeGeneration_ = 0;
    ScheduledWork fade_;
};
