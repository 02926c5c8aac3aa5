#pragma once
// A number that moves to each new target along an easing curve, repainting its widget
// on every step. Qt's animation timer drives it, so tests can step it with the manual
// scheduler.
#include <QEasingCurve>
#include <QObject>
#include <QPointer>

class QVariantAnimation;
class QWidget;

class EasedValue : public QObject {
    Q_OBJECT
public:
    EasedValue(QWidget* owner, double initial, double seconds, QEasingCurve curve = QEasingCurve::OutQuad);

    double value() const { return value_; }
    double target() const { return target_; }
    void animateTo(double target);
    // The same over another duration than the one given at construction.
    void animateTo(double target, double seconds);
    // Jumps to the value without animation.
    void set(double value);

signals:
    void changed(double value);
    // An animation reached its target (not sent for set() or a stopped animation).
    void settled(double value);

private:
    QPointer<QWidget> owner_;
    QVariantAnimation* animation_;
    double value_;
    double target_;
    int durationMs_;
};
