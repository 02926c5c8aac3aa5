#pragma once
// The text of a text sticker: a plain-text editor that is read-only until editing begins,
// and that carries the sticker window's mouse behaviour. Its outer band (10 points on the
// left, top and bottom, 4 on the right, a 12-point square at the bottom-right corner) is
// the sticker's resize handle, even over the scroll bar; a drag on read-only text moves
// the sticker; a double-click asks for editing and never selects a word; Escape ends
// editing. While a fully transparent sticker is revealed the text is not drawn but still
// takes the pointer.
#include "stickers/model/StickerRanges.h"
#include "stickers/session/StickerResizeEdge.h"

#include <QPlainTextEdit>
#include <functional>
#include <optional>

class StickerWindowFrame;
class Screens;

class StickerTextContentTextView final : public QPlainTextEdit {
    Q_OBJECT
public:
    // The band's widths from each side; the corner square's side.
    static constexpr double leftBand = 10;
    static constexpr double rightBand = 4;
    static constexpr double topBand = 10;
    static constexpr double bottomBand = 10;
    static constexpr double cornerBand = 12;

    // The screens convert the pointer into global screen points (y upwards); the frame is
    // the sticker window's, read at the start of a move or resize. Both outlive the view.
    StickerTextContentTextView(const Screens& screens, std::function<StickerWindowFrame*()> window,
                               QWidget* parent = nullptr);
    ~StickerTextContentTextView() override;

    // The edge of the band under a point of a view of the size (y downwards); none outside
    // the view or the band. Only the bottom-right corner is ever a corner.
    static std::optional<StickerResizeEdge> resizeEdge(const QPointF& point, const QSizeF& size);

    StickerTextViewMode mode() const { return mode_; }
    // Editable, selectable and undoable only while editing.
    void setMode(StickerTextViewMode mode);
    bool contentHiddenForTransparentReveal() const { return contentHidden_; }
    void setContentHiddenForTransparentReveal(bool hidden);

    // The window frame at the press, the edge, the pointer then and now (screen points).
    std::function<void(StickerResizeEdge, const QRectF&, const QPointF&, const QPointF&)> onResizeEdge;
    std::function<void()> onEscape;
    std::function<void()> onDoubleClick;
    // Focus went to another view of the window or to another window's text.
    std::function<void()> onFinishEditing;

    // The room between the card's edges and the text (zoomed with the type).
    QMargins insets() const { return viewportMargins(); }
    void setInsets(const QMargins& insets);

    bool isResizing() const { return resizeStart_.has_value(); }
    bool isMoving() const { return moveStart_.has_value(); }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct ResizeStart {
        StickerResizeEdge edge;
        QRectF windowFrame;
        QPointF screenLocation;
    };
    struct MoveStart {
        QPointF screenLocation;
        QRectF windowFrame;
    };

    // Returns whether the event was taken.
    bool pointerEvent(QWidget* source, QMouseEvent* event);
    QPointF screenPoint(const QMouseEvent* event) const;
    void updateCursor(const QPointF& point);
    void pushCursor(Qt::CursorShape shape);
    void popCursor();

    const Screens& screens_;
    std::function<StickerWindowFrame*()> window_;
    StickerTextViewMode mode_ = StickerTextViewMode::readOnly;
    bool contentHidden_ = false;
    std::optional<ResizeStart> resizeStart_;
    std::optional<MoveStart> moveStart_;
    bool pushedCursor_ = false;
};
