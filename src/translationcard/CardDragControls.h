#pragma once
// The two controls a translation card moves and sizes itself with: the header's drag
// area and the hatched grip in the bottom-right corner. In a card panel they use its
// sizing and clamping rules; drags are hand-made so the release is always seen.
#include <QPointF>
#include <QRectF>
#include <QWidget>

class TranslationResultPanel;

class CardWindowDragHandle : public QWidget {
    Q_OBJECT
public:
    explicit CardWindowDragHandle(QWidget* parent = nullptr);

    bool showsGrabCursor() const { return showsGrabCursor_; }
    // The open hand over the handle; without it the handle still moves the card.
    void setShowsGrabCursor(bool shows);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TranslationResultPanel* panel() const;

    bool showsGrabCursor_ = false;
    bool dragging_ = false;
};

class CardResizeGrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 16;

    explicit CardResizeGrip(QWidget* parent = nullptr);

    QRectF initialFrame() const { return initialFrame_; }
    QPointF anchor() const { return anchor_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TranslationResultPanel* panel() const;

    QRectF initialFrame_;
    QPointF anchor_;
};
