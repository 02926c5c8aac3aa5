#pragma once
// The pressed feedback of the panel buttons: while pressed the button's face shows at
// opacity 0.72 and scale 0.96 about its centre; changes ease out over 0.12 s.
#include <QObject>

class EasedValue;
class QAbstractButton;
class QPainter;
class QRectF;

class PanelPressableButtonStyle : public QObject {
    Q_OBJECT
public:
    static constexpr double pressedOpacity = 0.72;
    static constexpr double pressedScale = 0.96;
    static constexpr double seconds = 0.12;

    // Follows the button's pressed state; the button owns the style.
    explicit PanelPressableButtonStyle(QAbstractButton* button);

    // 0 when released, 1 when pressed, in between while easing.
    double pressedAmount() const;
    double opacity() const { return 1.0 - (1.0 - pressedOpacity) * pressedAmount(); }
    double scale() const { return 1.0 - (1.0 - pressedScale) * pressedAmount(); }

    // Applies the feedback to a painter drawing the face in the rectangle.
    void apply(QPainter& painter, const QRectF& face) const;

private:
    EasedValue* pressed_;
};
