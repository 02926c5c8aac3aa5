#pragma once
#include "capture/screenshot/HintPanelContent.h"
#include "capture/screenshot/HintPanelPlacement.h"
#include "capture/screenshot/HintPanelState.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <optional>

class EasedValue;

// The overlay's hint panel: a small dark, translucent card in a display corner listing
// the keys for what can be done now, with a row of mode chips while a region is chosen.
// It never takes the mouse (clicks reach the overlay under it), fades in and out, and
// moves to another corner with a fade when something comes in its way.
//
// Its own layout is y-up like the overlay's: lengths in points from its bottom-left
// corner. The overlay keeps the panel through refresh(); the state shown and the corner
// in use live here, so that the panel's fades can check them when they finish.
class ScreenshotHintPanelView : public QWidget {
    Q_OBJECT
public:
    static constexpr double fadeInSeconds = 0.15;
    static constexpr double fadeOutSeconds = 0.12;
    static constexpr double moveFadeSeconds = 0.12;

    // Measured texts and computed frames of one content (all y-up, from the bottom-left:
    // a rectangle's top() is its lower edge here).
    struct Layout {
        QSizeF titleSize;
        QList<QSizeF> keySizes;
        QList<QSizeF> textSizes;
        QString footer;
        QSizeF footerSize;
        double keyColumn = 0;
        // One per entry of CaptureModeShortcuts::all(), in table order; empty without modes.
        QList<QRectF> modeChipRects;
        QSizeF frameSize;
    };

    explicit ScreenshotHintPanelView(QWidget* parent = nullptr);

    // Lays the panel out for the content and resizes it; nothing happens for the content
    // already shown once the panel has a size.
    void apply(const HintPanelContent& content);
    const HintPanelContent& content() const { return content_; }
    const Layout& layout() const { return layout_; }
    // How many times apply() laid the panel out.
    int layoutPasses() const { return layoutPasses_; }

    // The layout of a content, without a panel.
    static Layout layoutFor(const HintPanelContent& content);
    // Widths of the mode chips: every shortcut's key label plus room for its glyph, and
    // the current target's chip also its title.
    static QList<double> modeChipWidths(const CaptureModeTarget& current, const QString& currentLabel);
    static double modeRowWidth(const QList<double>& chipWidths);

    // The state last applied (kept while hidden, so it comes back without a new layout).
    const std::optional<HintPanelState>& state() const { return state_; }
    // The corner in use; none while hidden.
    std::optional<HintPanelCorner> corner() const { return corner_; }
    // The opacity the panel shows or is fading to.
    double targetOpacity() const;
    double opacity() const;

    // The overlay's updateHintPanel(): brings its panel in line with the desired state
    // (HintPanelState::desired) clear of the obstacles (HintPanelPlacement::obstacles),
    // both in the overlay's y-up view space. Creates the panel on the first state and
    // returns it; the panel stays the overlay's topmost child.
    static ScreenshotHintPanelView* refresh(QWidget* overlay, ScreenshotHintPanelView* panel,
                                            const std::optional<HintPanelState>& desired,
                                            const QList<QRectF>& obstacles);
    // The overlay's setHintPanelVisible(false): forgets the corner and fades out.
    void fadeOut();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void placeAtCorner();
    void finishMove(double value);

    HintPanelContent content_;
    Layout layout_;
    int layoutPasses_ = 0;
    std::optional<HintPanelState> state_;
    std::optional<HintPanelCorner> corner_;
    // The corner a fade-out is moving the panel to.
    std::optional<HintPanelCorner> pendingMove_;
    EasedValue* opacity_;
};
