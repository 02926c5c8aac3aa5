#pragma once
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

// The display corners the hint panel may sit in; also the order they are tried in.
enum class HintPanelCorner { bottomLeft, bottomRight, topLeft, topRight };

// Where the hint panel goes on its overlay. Everything is in the overlay's view space:
// points, origin at the bottom-left of the display, y upwards.
namespace HintPanelPlacement {

// The panel's distance from the display's edges.
constexpr double margin = 24;
// A panel that does not leave this much room in width or height is not shown.
constexpr double fitSlack = 48;
// Side of the square kept free round the loupe's point.
constexpr double loupeSide = 260;
// Room kept round the toolbar.
constexpr double toolbarMargin = 8;

// What the overlay holds that the panel must keep clear of.
struct ObstacleInputs {
    bool annotating = false;
    // Drawing phase: the rectangle being dragged, the keyboard's proposed region and the
    // region of a commit under way.
    std::optional<QRectF> liveSelection;
    std::optional<QRectF> keyboardCandidate;
    std::optional<QRectF> pendingCaptureRect;
    // Annotating phase: the region while it is moved or resized, else the committed one.
    std::optional<QRectF> pendingRegion;
    std::optional<QRectF> committedSelection;
    // Both phases: the toolbar's frame while it is shown, the loupe's point while shown.
    std::optional<QRectF> toolbarFrame;
    std::optional<QPointF> loupePoint;
};

// A region grown by 20 on every side and by another 30 downwards, where its badges and
// handles reach.
QRectF grown(const QRectF& rect);
// The rectangles the panel must not overlap (the overlay's hintObstacles()).
QList<QRectF> obstacles(const ObstacleInputs& inputs);

// The panel's origin (bottom-left corner) in a corner of overlay bounds of this size.
QPointF origin(HintPanelCorner corner, const QSizeF& bounds, const QSizeF& panel);
// Whether the panel leaves the fit slack in both directions.
bool fits(const QSizeF& bounds, const QSizeF& panel);
// The corner for the panel: none when it does not fit or every corner is blocked; the
// current corner while it stays free, so the panel does not jump back to an earlier one;
// else the first free corner in the order of HintPanelCorner.
std::optional<HintPanelCorner> chooseCorner(const QSizeF& bounds, const QSizeF& panel,
                                            const QList<QRectF>& obstacles,
                                            std::optional<HintPanelCorner> current);

} // namespace HintPanelPlacement
