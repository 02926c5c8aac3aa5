#pragma once
// A dark veil over the surface with a round hole that follows the pointer. It only paints:
// the pointer passes through it to what lies below. Hosts move it from a timer of their own.
#include <QImage>
#include <QWidget>
#include <optional>

class LiveSpotlightView : public QWidget {
public:
    explicit LiveSpotlightView(QWidget* parent = nullptr);

    // The hole's radius in points; hosts set it from the presentation preference.
    double radius() const { return radius_; }
    void setRadius(double radius);
    // Whether the spotlight is wanted at all.
    bool isOn() const { return isOn_; }
    void setOn(bool on);
    // Shows, hides or moves the hole: `point` in the view's own coordinates (y down). Not
    // visible hides the veil; visible shows it, with the hole at the point, only while on.
    void update(const QPointF& point, bool visible);

    // What shows now: whether the veil is visible, and the hole's centre once it has one.
    bool isWashVisible() const { return washVisible_; }
    std::optional<QPointF> holeCenter() const { return hole_; }
    // Without a compositing manager the veil cannot show: it paints nothing then (logged once).
    void setTranslucencyAvailable(bool available);

    using QWidget::update;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect holeBounds() const;
    // The veil over the hole's square with the hole cut out, drawn once per radius and
    // position within a pixel: a tick then copies it instead of filling an anti-aliased path.
    const QImage& holeTile();

    double radius_ = 150;
    // The radius the hole shows with: the radius as of its last placement.
    double holeRadius_ = 150;
    bool isOn_ = false;
    bool washVisible_ = false;
    bool translucent_ = true;
    std::optional<QPointF> hole_;
    QImage holeTile_;
    double tileRadius_ = -1;
    QPointF tileOffset_;
};
