#include "shared/ui/EasedValue.h"

#include <QVariantAnimation>
#include <QWidget>
#include <cmath>

EasedValue::EasedValue(QWidget* owner, double initial, double seconds, QEasingCurve curve)
    : QObject(owner), owner_(owner), animation_(new QVariantAnimation(this)), value_(initial),
      target_(initial), durationMs_(static_cast<int>(std::lround(seconds * 1000))) {
    animation_->setDuration(durationMs_);
    animation_->setEasingCurve(curve);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        value_ = v.toDouble();
        if (owner_)
            owner_->update();
        emit changed(value_);
    });
    connect(animation_, &QVariantAnimation::finished, this, [this] { emit settled(value_); });
}

void EasedValue::animateTo(double target) {
    animateTo(target, durationMs_ / 1000.0);
}

void EasedValue::animateTo(double target, double seconds) {
    if (target == target_)
        return;
    target_ = target;
    animation_->stop();
    animation_->setDuration(static_cast<int>(std::lround(seconds * 1000)));
    animation_->setStartValue(value_);
    animation_->setEndValue(target);
    animation_->start();
}

void EasedValue::set(double value) {
    animation_->stop();
    value_ = target_ = value;
    if (owner_)
        owner_->update();
    emit changed(value_);
}
