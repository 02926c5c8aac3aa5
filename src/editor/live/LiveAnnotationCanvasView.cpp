// The live canvas's state: creation and release, the coordinate flip, the selection, the
// history and the style of new elements. Drawing, fading and the laser have files of their own.
#include "editor/live/LiveAnnotationCanvasView.h"

#include "editor/live/LiveContextMenuPresenter.h"

#include <algorithm>
#include <cmath>

namespace {

// The widget's place and size in whole points: what is not a finite number counts as 0,
// and a negative size as empty. The document's base is made 1 x 1 then.
QRect widgetFrame(const QRectF& frame) {
    const auto finite = [](double v) { return std::isfinite(v) ? std::clamp(v, -1e9, 1e9) : 0.0; };
    return QRectF(finite(frame.x()), finite(frame.y()), std::max(finite(frame.width()), 0.0),
                  std::max(finite(frame.height()), 0.0))
        .toAlignedRect();
}

} // namespace

LiveAnnotationCanvasView::LiveAnnotationCanvasView(const QRectF& frame, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), scheduler_(scheduler),
      session_(
          AnnotationDocument(transparentBase(frame.size()), 1.0), scheduler, [this] { requestFullRepaint(); },
          EditorDocumentSession::SelectionOnRestore::pruneDangling, SurfaceRules::live().bursts) {
    session_.onRestored = [this] { didRestoreHistory(); };
    wireDrafts();
    // A change chosen in an open menu would otherwise land in the history before the run of
    // nudges or wheel steps it follows: the run ends once the menu has closed.
    session_.holdsBurstOpen = [] { return LiveContextMenuPresenter::isMenuTracking(); };
    setGeometry(widgetFrame(frame));
    // The canvas paints every pixel of what it repaints, transparent ones included.
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    // The pointer's shape follows it while no button is held.
    setMouseTracking(true);
    // Pictures dropped from other programs become image elements.
    setAcceptDrops(true);
}

LiveAnnotationCanvasView::~LiveAnnotationCanvasView() {
    // Each deferred call also checks the canvas is still there; cancelling stops the
    // repeating ones from waking for nothing.
    laserTimer_.cancel();
    sizeHintTimer_.cancel();
    expiryTimer_.cancel();
}

LiveContextMenuHost* LiveAnnotationCanvasView::contextMenuHost() const {
    if (contextMenuHostOwned_ && contextMenuHostOwner_.isNull())
        return nullptr;
    return contextMenuHost_;
}

void LiveAnnotationCanvasView::setContextMenuHost(LiveContextMenuHost* host, QObject* owner) {
    contextMenuHost_ = host;
    contextMenuHostOwner_ = owner;
    contextMenuHostOwned_ = host && owner;
}

void LiveAnnotationCanvasView::setFontSize(double size) {
    if (std::isfinite(size))
        fontSize_ = size;
}

QPointF LiveAnnotationCanvasView::imagePointFromView(const QPointF& viewPoint) const {
    return flipped(viewPoint, height());
}

QPointF LiveAnnotationCanvasView::viewPointFromImage(const QPointF& imagePoint) const {
    return flipped(imagePoint, height());
}

// MARK: Selection

QList<QUuid> LiveAnnotationCanvasView::allSelectedIDs() const {
    return session_.allSelectedIDs();
}

int LiveAnnotationCanvasView::elementIndex(const QUuid& id) const {
    const std::optional<qsizetype> index = session_.indexOfElement(id);
    return index ? int(*index) : -1;
}

std::optional<AnnotationElement> LiveAnnotationCanvasView::element(const QUuid& id) const {
    return session_.element(id);
}

void LiveAnnotationCanvasView::select(std::optional<QUuid> primary, const QSet<QUuid>& co) {
    session_.setSelectedID(primary);
    session_.setCoSelectedIDs(co);
}

void LiveAnnotationCanvasView::clearSelection() {
    session_.clearSelection();
}

void LiveAnnotationCanvasView::changeElements(const std::function<void(QList<AnnotationElement>&)>& change) {
    session_.changeDocument([&](AnnotationDocument& document) { change(document.elements); });
}

// MARK: History

void LiveAnnotationCanvasView::didRestoreHistory() {
    stampMissingBirthdays();
    // Restored ink fades like any other: the timer may have stopped when the last
    // stamped element went away.
    ensureExpiry();
    if (onDocumentChange)
        onDocumentChange();
}

// MARK: Style of new elements

AnnotationStyle LiveAnnotationCanvasView::currentStyle(LiveAnnotationTool tool) const {
    AnnotationStyle style = AnnotationStyle::defaultStyle();
    style.strokeColor = currentColor_;
    const auto chosen = pendingSizes_.find(tool);
    // A chosen size that is not a finite number is no choice.
    const bool hasChosen = chosen != pendingSizes_.end() && std::isfinite(chosen->second);
    style.lineWidth = hasChosen ? chosen->second : LiveAnnotationTools::defaultLineWidth(tool);
    const bool typeTool = tool == LiveAnnotationTool::text || tool == LiveAnnotationTool::step;
    style.fontSize = typeTool && hasChosen ? chosen->second : fontSize_;
    if (tool == LiveAnnotationTool::arrow)
        style.outline = true;
    return style;
}

std::optional<LiveAnnotationTool> LiveAnnotationCanvasView::liveTool(const AnnotationKind& kind) {
    switch (kind.kind()) {
    case AnnotationKind::Case::text:
        return LiveAnnotationTool::text;
    case AnnotationKind::Case::stepBadge:
        return LiveAnnotationTool::step;
    case AnnotationKind::Case::arrow:
        return LiveAnnotationTool::arrow;
    case AnnotationKind::Case::line:
        return LiveAnnotationTool::line;
    case AnnotationKind::Case::rectangle:
        return LiveAnnotationTool::rectangle;
    case AnnotationKind::Case::ellipse:
        return LiveAnnotationTool::ellipse;
    case AnnotationKind::Case::freehand:
        return LiveAnnotationTool::pen;
    case AnnotationKind::Case::highlighter:
        return LiveAnnotationTool::highlighter;
    case AnnotationKind::Case::watermark:
    case AnnotationKind::Case::mosaic:
    case AnnotationKind::Case::blur:
    case AnnotationKind::Case::magnifier:
    case AnnotationKind::Case::spotlight:
    case AnnotationKind::Case::image:
    case AnnotationKind::Case::translatedText:
        break;
    }
    return std::nullopt;
}

// MARK: Repaint requests

void LiveAnnotationCanvasView::requestFullRepaint() {
    requestRepaint(rect());
}

void LiveAnnotationCanvasView::requestRepaint(const QRect& widgetRect) {
    const QRect area = widgetRect.intersected(rect());
    if (area.isEmpty())
        return;
    if (repaintObserver_)
        repaintObserver_(area);
    if (area == rect())
        update();
    else
        update(area);
}
