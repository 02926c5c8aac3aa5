#pragma once
// The small round symbol button that floats over capture thumbnails: a translucent disc
// that darkens under the pointer, a pointing-hand cursor over its square, and the shared
// tooltip above it 0.06 s after the pointer enters (once per visit). Only the disc takes
// clicks; a click in a corner of the square goes to the widget below.
#include "platform/Scheduler.h"

#include <QString>
#include <QWidget>
#include <functional>

class EasedValue;

class CaptureGlyphButton : public QWidget {
    Q_OBJECT
public:
    static constexpr double tooltipDelaySeconds = 0.06;
    static constexpr double hoverSeconds = 0.1;
    static constexpr double pressSeconds = 0.08;

    CaptureGlyphButton(QString symbol, QString help, double side, double rotation,
                       std::function<void()> action, QWidget* parent = nullptr);
    ~CaptureGlyphButton() override;

    const QString& symbol() const { return symbol_; }
    const QString& help() const { return help_; }
    double side() const { return side_; }
    double rotation() const { return rotation_; }
    bool isHovered() const { return hovered_; }
    bool isPressed() const { return pressed_; }
    // Whether the point (widget coordinates) is on the disc.
    bool hitsDisc(const QPointF& point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void scheduleTooltip();
    void endVisit();

    QString symbol_;
    QString help_;
    double side_;
    double rotation_;
    std::function<void()> action_;
    bool hovered_ = false;
    bool pressed_ = false;
    EasedValue* hover_;
    EasedValue* press_;
    ScheduledWork tooltipWork_;
};
