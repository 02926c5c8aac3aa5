#include "stickers/content/StickerTextContentTextView.h"

#include "platform/Screens.h"
#include "stickers/input/StickerResizeCursors.h"
#include "stickers/input/StickerUserFocus.h"
#include "stickers/session/StickerWindowFrame.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

StickerTextContentTextView::StickerTextContentTextView(const Screens& screens,
                                                       std::function<StickerWindowFrame*()> window,
                                                       QWidget* parent)
    : QPlainTextEdit(parent), screens_(screens), window_(std::move(window)) {
    setObjectName(QStringLiteral("pinnedText"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setBackgroundVisible(false);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
    document()->setDocumentMargin(0);
    // The band lies over the insets, the viewport and the scroll bar alike.
    viewport()->installEventFilter(this);
    verticalScrollBar()->installEventFilter(this);
    setMode(StickerTextViewMode::readOnly);
}

StickerTextContentTextView::~StickerTextContentTextView() {
    popCursor();
}

std::optional<StickerResizeEdge> StickerTextContentTextView::resizeEdge(const QPointF& point,
                                                                        const QSizeF& size) {
    if (!QRectF(QPointF(0, 0), size).contains(point))
        return std::nullopt;
    const double dl = point.x();
    const double dr = size.width() - point.x();
    const double dt = point.y();
    const double db = size.height() - point.y();
    if (dr <= cornerBand && db <= cornerBand)
        return StickerResizeEdge::bottomRight;
    if (dl <= leftBand)
        return StickerResizeEdge::left;
    if (dr <= rightBand)
        return StickerResizeEdge::right;
    if (dt <= topBand)
        return StickerResizeEdge::top;
    if (db <= bottomBand)
        return StickerResizeEdge::bottom;
    return std::nullopt;
}

void StickerTextContentTextView::setMode(StickerTextViewMode mode) {
    mode_ = mode;
    const bool editing = isEditable(mode);
    setReadOnly(!editing);
    setUndoRedoEnabled(editing);
    // Read-only text is not even selectable; a drag moves the sticker.
    setTextInteractionFlags(editing ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
    setFocusPolicy(editing ? Qt::StrongFocus : Qt::NoFocus);
    viewport()->setCursor(editing ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void StickerTextContentTextView::setContentHiddenForTransparentReveal(bool hidden) {
    if (contentHidden_ == hidden)
        return;
    contentHidden_ = hidden;
    viewport()->update();
}

void StickerTextContentTextView::paintEvent(QPaintEvent* event) {
    // Still there for the pointer, just not drawn.
    if (contentHidden_)
        return;
    QPlainTextEdit::paintEvent(event);
}

void StickerTextContentTextView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Swallowed even when nobody listens.
        if (onEscape)
            onEscape();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void StickerTextContentTextView::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    // A menu opening over the text, or the whole window losing the keyboard, keeps the
    // text where it is; another view taking the focus ends editing.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (isEditable(mode_) && onFinishEditing)
        onFinishEditing();
}

void StickerTextContentTextView::setInsets(const QMargins& insets) {
    if (insets != viewportMargins())
        setViewportMargins(insets);
}

bool StickerTextContentTextView::event(QEvent* event) {
    // The view's own events: those over the insets around the viewport.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (pointerEvent(this, static_cast<QMouseEvent*>(event)))
            return true;
        break;
    default:
        break;
    }
    return QPlainTextEdit::event(event);
}

bool StickerTextContentTextView::eventFilter(QObject* watched, QEvent* event) {
    auto* source = qobject_cast<QWidget*>(watched);
    if (source && (source == viewport() || source == verticalScrollBar())) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            if (pointerEvent(source, static_cast<QMouseEvent*>(event)))
                return true;
            break;
        default:
            break;
        }
    }
    return QPlainTextEdit::eventFilter(watched, event);
}

QPointF StickerTextContentTextView::screenPoint(const QMouseEvent* event) const {
    return screens_.fromQt(event->globalPosition());
}

bool StickerTextContentTextView::pointerEvent(QWidget* source, QMouseEvent* event) {
    const QPointF point = source->mapTo(this, event->position());
    // Text lies in the viewport; the insets around it are the card.
    const bool onText = source != verticalScrollBar();
    StickerWindowFrame* window = window_ ? window_() : nullptr;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (event->button() != Qt::LeftButton)
            return false;
        if (const auto edge = resizeEdge(point, QSizeF(size())); edge && window) {
            StickerUserFocus::activateWindowOf(this);
            moveStart_.reset();
            resizeStart_ = ResizeStart{*edge, window->frame(), screenPoint(event)};
            pushCursor(StickerResizeCursors::shapeFor(*edge));
            return true;
        }
        if (!onText)
            return false;
        if (event->type() == QEvent::MouseButtonDblClick) {
            // Never a word selection.
            moveStart_.reset();
            if (onDoubleClick)
                onDoubleClick();
            return true;
        }
        if (!window)
            return false;
        StickerUserFocus::activateWindowOf(this);
        if (isEditable(mode_))
            return false;
        moveStart_ = MoveStart{screenPoint(event), window->frame()};
        pushCursor(Qt::ClosedHandCursor);
        return true;
    }
    case QEvent::MouseMove:
        if (resizeStart_) {
            if (onResizeEdge)
                onResizeEdge(resizeStart_->edge, resizeStart_->windowFrame, resizeStart_->screenLocation,
                             screenPoint(event));
            return true;
        }
        if (moveStart_) {
            if (window && !isEditable(mode_))
                window->setFrame(
                    moveStart_->windowFrame.translated(screenPoint(event) - moveStart_->screenLocation));
            return true;
        }
        if (event->buttons() == Qt::NoButton)
            updateCursor(point);
        return false;
    case QEvent::MouseButtonRelease:
        if (event->button() != Qt::LeftButton || (!resizeStart_ && !moveStart_))
            return false;
        resizeStart_.reset();
        moveStart_.reset();
        popCursor();
        updateCursor(point);
        return true;
    default:
        return false;
    }
}

void StickerTextContentTextView::updateCursor(const QPointF& point) {
    if (const auto edge = resizeEdge(point, QSizeF(size()))) {
        viewport()->setCursor(StickerResizeCursors::shapeFor(*edge));
        verticalScrollBar()->setCursor(StickerResizeCursors::shapeFor(*edge));
        return;
    }
    viewport()->setCursor(isEditable(mode_) ? Qt::IBeamCursor : Qt::ArrowCursor);
    verticalScrollBar()->unsetCursor();
}

void StickerTextContentTextView::pushCursor(Qt::CursorShape shape) {
    popCursor();
    QGuiApplication::setOverrideCursor(QCursor(shape));
    pushedCursor_ = true;
}

void StickerTextContentTextView::popCursor() {
    if (!pushedCursor_)
        return;
    QGuiApplication::restoreOverrideCursor();
    pushedCursor_ = false;
}
