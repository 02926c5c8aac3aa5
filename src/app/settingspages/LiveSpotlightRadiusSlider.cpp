#include "app/settingspages/LiveSpotlightRadiusSlider.h"

#include "platform/Platform.h"
#include "shared/presentation/PresentationPreferences.h"
#include "shared/settingsui/SettingsLabel.h"
#include "shared/settingsui/SettingsStyle.h"

#include <QHBoxLayout>
#include <QSlider>
#include <cmath>

namespace {
// The slider counts tenths of a point, so that it moves as if it had no step.
constexpr int tenthsPerPoint = 10;

QString wholePoints(double radius) {
    return QString::number(static_cast<qint64>(std::trunc(radius)));
}
} // namespace

LiveSpotlightRadiusSlider::LiveSpotlightRadiusSlider(std::function<void()> didStore, QWidget* parent)
    : QWidget(parent), radius_(PresentationPreferences::defaultSpotlightRadius),
      didStore_(std::move(didStore)), slider_(new QSlider(Qt::Horizontal, this)),
      label_(new SettingsLabel(QString(), SettingsLabel::Ink::secondary, this)) {
    const auto range = PresentationPreferences::spotlightRadiusRange;
    slider_->setRange(int(std::lround(range.lower * tenthsPerPoint)),
                      int(std::lround(range.upper * tenthsPerPoint)));
    slider_->setSingleStep(tenthsPerPoint);
    slider_->setPageStep(10 * tenthsPerPoint);
    slider_->setFixedWidth(140);
    label_->setFont(SettingsStyle::monospaced(12, QFont::Normal));
    label_->setFixedWidth(34);
    label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    line->addWidget(slider_, 0, Qt::AlignVCenter);
    line->addWidget(label_, 0, Qt::AlignVCenter);
    reload();
    connect(slider_, &QSlider::valueChanged, this, &LiveSpotlightRadiusSlider::take);
}

void LiveSpotlightRadiusSlider::reload() {
    radius_ = PresentationPreferences::spotlightRadius(Platform::preferencesStore());
    const QSignalBlocker quiet(slider_);
    slider_->setValue(int(std::lround(radius_ * tenthsPerPoint)));
    label_->setText(wholePoints(radius_));
}

void LiveSpotlightRadiusSlider::take(int tenths) {
    radius_ = double(tenths) / tenthsPerPoint;
    label_->setText(wholePoints(radius_));
    PresentationPreferences::setSpotlightRadius(radius_, Platform::preferencesStore());
    if (didStore_)
        didStore_();
}
