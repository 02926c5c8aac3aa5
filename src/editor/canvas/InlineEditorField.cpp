#include "editor/canvas/InlineEditorField.h"

#include "editor/canvas/TextEditorInteraction.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPolygonF>
#include <QRegion>
#include <QTextDocument>
#include <QWheelEvent>
#include <cmath>

InlineEditorField::InlineEditorField(QWidget* canvas) : QGraphicsView(canvas) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    // The field is small and turns; repainting all of its (masked) view is the simple way
    // to leave no trace of outline or shadow behind.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setBackgroundBrush(Qt::NoBrush);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);

    auto* scene = new QGraphicsScene(this);
    setScene(scene);
    editor_ = new TextEditorInteraction;
    editor_->setCursor(Qt::IBeamCursor);
    scene->addItem(editor_);
    scene->setFocusItem(editor_);

    canvas->installEventFilter(this);
    followCanvasSize();
}

InlineEditorField::~InlineEditorField() {
    onFocusLost = nullptr;
}

void InlineEditorField::followCanvasSize() {
    const QRect area = parentWidget() ? parentWidget()->rect() : QRect();
    // Scene points are canvas points.
    setGeometry(area);
    setSceneRect(QRectF(QPointF(0, 0), QSizeF(area.size())));
    relayout();
}

bool InlineEditorField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        followCanvasSize();
    return QGraphicsView::eventFilter(watched, event);
}

bool InlineEditorField::viewportEvent(QEvent* event) {
    // The view also shows ink that spills beside the band; a press there is the canvas's,
    // and so is the rest of that press's gesture: the events go on to the canvas.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        passingThrough_ = !takesPoint(mapToParent(viewport()->mapToParent(mouse->position())));
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->buttons() == Qt::NoButton)
            passingThrough_ = !takesPoint(mapToParent(viewport()->mapToParent(mouse->position())));
        break;
    }
    case QEvent::MouseButtonRelease:
        if (passingThrough_) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            passingThrough_ = mouse->buttons() != Qt::NoButton;
            event->ignore();
            return false;
        }
        break;
    default:
        return QGraphicsView::viewportEvent(event);
    }
    if (passingThrough_) {
        event->ignore();
        return false;
    }
    return QGraphicsView::viewportEvent(event);
}

void InlineEditorField::setFrame(const QRectF& frame) {
    frame_ = frame;
    relayout();
}

void InlineEditorField::setFrameRotation(double degrees) {
    frameRotation_ = degrees;
    relayout();
}

QRectF InlineEditorField::titleRect() const {
    return QRectF(textInset, textInset, std::max(frame_.width() - 2 * textInset, 0.0),
                  std::max(frame_.height() - 2 * textInset, 0.0));
}

void InlineEditorField::setTextAlignment(Qt::Alignment alignment) {
    textAlignment_ = alignment;
    relayout();
}

double InlineEditorField::alphaValue() const {
    return editor_->opacity();
}

void InlineEditorField::setAlphaValue(double alpha) {
    editor_->setOpacity(alpha);
}

QTransform InlineEditorField::frameTurn() const {
    const QPointF c = frame_.center();
    QTransform turn;
    turn.translate(c.x(), c.y());
    // Counter-clockwise on screen is negative in y-down coordinates.
    turn.rotate(-frameRotation_);
    turn.translate(-c.x(), -c.y());
    return turn;
}

QRectF InlineEditorField::bandRect() const {
    double left = 0;
    double width = frame_.width();
    if (hugWidth && *hugWidth < frame_.width()) {
        width = *hugWidth;
        if (textAlignment_ & Qt::AlignHCenter)
            left = (frame_.width() - width) / 2;
    }
    return QRectF(frame_.x() + left, frame_.y(), width, frame_.height());
}

bool InlineEditorField::takesPoint(const QPointF& canvasPoint) const {
    bool invertible = false;
    const QTransform back = frameTurn().inverted(&invertible);
    if (!invertible)
        return false;
    const QPointF p = back.map(canvasPoint);
    const QRectF band = bandRect();
    // Only the band's x decides, over the frame's height.
    return p.x() >= band.left() && p.x() <= band.right() && p.y() >= frame_.top() && p.y() <= frame_.bottom();
}

void InlineEditorField::relayout() {
    if (!editor_)
        return;
    const QRectF title = titleRect();
    editor_->setTextWidth(title.width());
    const QPointF at = frame_.topLeft() + QPointF(title.x(), title.y() + editor_->baselineShift());
    editor_->setPos(at);
    editor_->setTransformOriginPoint(frame_.center() - at);
    editor_->setRotation(-frameRotation_);

    // The view shows the band and the ink that spills out of it (outline and shadow);
    // everywhere else clicks reach the canvas.
    double spill = editor_->strokeWidth / 2 + 2;
    if (editor_->shadow)
        spill += std::hypot(editor_->shadow->offset.width(), editor_->shadow->offset.height()) +
                 2 * editor_->shadow->blur;
    const QRectF painted = bandRect().adjusted(-spill, -spill, spill, spill);
    const QPolygonF turned = frameTurn().map(QPolygonF(painted));
    QRegion region(turned.toPolygon());
    if (region.isEmpty())
        region = QRegion(-1, -1, 1, 1); // an empty mask would mean no mask at all
    setMask(region);
    viewport()->update();
}

void InlineEditorField::focusOutEvent(QFocusEvent* event) {
    QGraphicsView::focusOutEvent(event);
    // A popup, or another window becoming active, leaves the field open: it has the focus
    // again when this window comes back, and a drag begun in another program meets it open.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    // A press on the canvas commits or drops the field itself.
    if (event->reason() == Qt::MouseFocusReason && QApplication::focusWidget() == parentWidget())
        return;
    if (onFocusLost)
        onFocusLost();
}

void InlineEditorField::wheelEvent(QWheelEvent* event) {
    // Nothing scrolls here; the canvas sizes the field's text with the wheel.
    event->ignore();
}

bool InlineEditorField::focusNextPrevChild(bool next) {
    // Tab belongs to the text, which commits on it.
    Q_UNUSED(next);
    return false;
}
