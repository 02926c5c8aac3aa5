#pragma once
// The square icon button of every floating toolbar and heads-up bar: one glyph (a
// named symbol or a short text), a fill while hovered or while it stands for the active
// choice, the shared toolbar tooltip with its caption while hovered, and one action on
// click. The toolbar that owns it sets its options anew whenever its own state changes.
#include "shared/ui/AccessibleButton.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class HoverSensor;

struct BarButtonOptions {
    QString symbol;
    QString caption;
    bool isActive = false;
    // A switch or one choice among several (a tool): screen readers hear whether it is
    // on, which `isActive` says. Otherwise a plain button.
    bool toggles = false;
    bool prominent = false;
    bool enabled = true;
    std::optional<QColor> tint;
    std::optional<QString> textGlyph;
    double size = 34;
    double glyphScale = 1;
    double iconRotationDegrees = 0;
    std::function<void()> action;
};

class BarButton : public QWidget, public AccessibleButton {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 6;
    static constexpr double activeFillOpacity = 0.25;
    static constexpr double hoverFillOpacity = 0.12;

    explicit BarButton(BarButtonOptions options, QWidget* parent = nullptr);
    ~BarButton() override;

    const BarButtonOptions& options() const { return options_; }
    void setOptions(BarButtonOptions options);
    bool isHovering() const { return hovering_; }

    // Point size of the glyph: a text glyph is 20 points at the default size of 34.
    static double glyphPointSize(const BarButtonOptions& options);
    static QColor glyphColor(const BarButtonOptions& options, const QColor& label, const QColor& accent);
    // The fill behind the glyph; none when the square is clear. Active wins over hovered.
    static std::optional<QColor> backgroundFill(const BarButtonOptions& options, bool hovering,
                                                const QColor& label, const QColor& accent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    std::optional<bool> accessibleChecked() const override;

    // Paints a button face with these options into any painter (the gallery and tests use it).
    static void paintFace(QPainter& painter, const QRectF& rect, const BarButtonOptions& options,
                          bool hovering, const QColor& label, const QColor& accent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void hoverChanged(bool inside, std::optional<QRectF> frame);

    BarButtonOptions options_;
    HoverSensor* sensor_ = nullptr;
    bool hovering_ = false;
    bool pressed_ = false;
};
