#pragma once
// A 34-point square toolbar toggle whose style also has a value: a click toggles, a
// double click (or the 0 key) resets, and while the pointer rests on it a drag across
// it, the scroll wheel, the arrow keys and + or - step the value. The shared toolbar
// tooltip shows the caption, and the value once the pointer has rested for
// `hoverDelaySeconds` or as soon as the user adjusts. The button takes the keyboard
// while the pointer is over it, unless a text input is being typed in, and gives it
// back when the pointer leaves.
#include "platform/Scheduler.h"
#include "shared/ui/AccessibleButton.h"
#include "shared/ui/ClickCounter.h"

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

struct AdjustableGlyphButtonOptions {
    QString symbol;
    bool isActive = false;
    QString caption;
    // The value text for the tooltip at any time, or none.
    std::function<std::optional<QString>()> value = [] { return std::optional<QString>(); };
    std::function<void()> onToggle = [] {};
    // A signed step: ±1, or ±10 with Shift held.
    std::function<void(double)> onAdjust = [](double) {};
    std::function<void()> onReset = [] {};
    // When given, a drag reports the pointer's offset from the button's centre (x to the
    // right, y upwards) instead of steps.
    std::function<void(QSizeF)> onAdjustVector;
    // Whether resting on the button shows the resize cursor and the value.
    bool adjustable = true;
    // The value text shown after the hover delay or during an adjustment when `value`
    // gives none.
    std::function<std::optional<QString>()> hoverValue;
};

class AdjustableGlyphButton : public QWidget, public AccessibleButton {
    Q_OBJECT
public:
    static constexpr double side = 34;
    static constexpr double cornerRadius = 6;
    static constexpr double glyphPoints = 15;
    static constexpr double hoverDelaySeconds = 1.0;
    // Travel in points beyond which a press is a drag, not a click.
    static constexpr double clickSlop = 3;
    // Drag distance per step.
    static constexpr double dragPointsPerStep = 4;
    // Wheel distance per step: touchpad pixels, or wheel lines.
    static constexpr double preciseWheelPerStep = 6;
    static constexpr double wheelLinesPerStep = 1;
    static inline const QString captionSeparator = QStringLiteral("：");

    explicit AdjustableGlyphButton(AdjustableGlyphButtonOptions options, QWidget* parent = nullptr);
    ~AdjustableGlyphButton() override;

    const AdjustableGlyphButtonOptions& options() const { return options_; }
    // Takes new options in place (the toolbar calls it on every change).
    void setOptions(AdjustableGlyphButtonOptions options);

    bool isHovering() const { return hovering_; }
    bool hoverDelayElapsed() const { return hoverDelayElapsed_; }
    // The tooltip text: the caption, then "：" and the value when there is one.
    QString tooltipText(bool preferCurrentValue) const;

    QSize sizeHint() const override { return {int(side), int(side)}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    std::optional<bool> accessibleChecked() const override { return options_.isActive; }

    // Paints a face into any painter (the gallery uses it).
    static void paintFace(QPainter& painter, const QRectF& rect, const QString& symbol, bool active,
                          bool hovering, const QColor& label, const QColor& accent);
    // Whether the widget is a field the user types in.
    static bool isTextInput(const QWidget* widget);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pointerEntered();
    void pointerLeft();
    void grabKeyboard();
    void showTooltip(bool preferCurrentValue);
    void setHovering(bool hovering);

    // One press until its release.
    struct Press {
        QPointF previous;
        double travel = 0;
        double stepSum = 0;
        bool moved = false;
        int clickCount = 1;
    };

    AdjustableGlyphButtonOptions options_;
    bool hovering_ = false;
    bool hoverDelayElapsed_ = false;
    double scrollAccum_ = 0;
    ScheduledWork hoverValueWork_;
    QPointer<QWidget> priorFocus_;
    std::optional<Press> press_;
    ClickCounter clicks_;
};
