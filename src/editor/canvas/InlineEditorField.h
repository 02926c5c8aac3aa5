#pragma once
#include <QGraphicsView>
#include <QRectF>
#include <functional>
#include <optional>

class TextEditorInteraction;

// The inline text field of the canvas: a frameless, transparent view laid over the whole
// canvas, holding one text item. A widget cannot turn, so the field is a frame (an
// unrotated rectangle in canvas points) turned about its centre, and the view shows and
// takes clicks only in the band of the frame that holds text: a click beside the text
// falls through to the canvas.
class InlineEditorField final : public QGraphicsView {
    Q_OBJECT

public:
    // Where the text starts inside the frame.
    static constexpr double textInset = 2;

    explicit InlineEditorField(QWidget* canvas);
    ~InlineEditorField() override;

    TextEditorInteraction* editor() const { return editor_; }

    // Width of the typed text plus its margin, the part of the frame that takes clicks.
    std::optional<double> hugWidth;
    // Extra space above each line: a quarter of the line height for text, else 0.
    double verticalInkHeadroom = 0;

    QRectF frame() const { return frame_; }
    void setFrame(const QRectF& frame);
    // Counter-clockwise on screen, about the frame's centre.
    double frameRotation() const { return frameRotation_; }
    void setFrameRotation(double degrees);
    // The frame's inner rectangle that the text lays out in, in frame coordinates.
    QRectF titleRect() const;
    Qt::Alignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(Qt::Alignment alignment);
    double alphaValue() const;
    void setAlphaValue(double alpha);

    // Places the text in the frame and cuts the view to the band that holds it; the
    // setters call it, and so must anything that changes the text's metrics or effects.
    void relayout();
    // Whether a canvas point lies in the band of the frame that takes clicks.
    bool takesPoint(const QPointF& canvasPoint) const;

    // Focus went elsewhere than to the canvas (whose own press decides) or a popup.
    std::function<void()> onFocusLost;

protected:
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QTransform frameTurn() const;
    QRectF bandRect() const;
    void followCanvasSize();

    TextEditorInteraction* editor_ = nullptr;
    QRectF frame_;
    double frameRotation_ = 0;
    Qt::Alignment textAlignment_ = Qt::AlignLeft;
    bool passingThrough_ = false;
};
