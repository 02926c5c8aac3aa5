#include "capture/settingspages/LiveSpotlightRadiusSlider.h"

#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "shared/presentation/PresentationPreferences.h"
#include "shared/settingsui/SettingsLabel.h"
#include "shared/settingsui/SettingsStyle.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>
#include <cmath>

LiveSpotlightRadiusSlider::LiveSpotlightRadiusSlider(std::function<void()> didStore, QWidget* parent)
    : QWidget(parent), stored_(std::move(didStore)) {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    slider_ = new QSlider(Qt::Horizontal, this);
    const auto range = PresentationPreferences::spotlightRadiusRange;
    slider_->setRange(int(std::lround(range.lower * stepsPerPoint)),
                      int(std::lround(range.upper * stepsPerPoint)));
    slider_->setSingleStep(stepsPerPoint);
    slider_->setPageStep(20 * stepsPerPoint);
    slider_->setFixedWidth(140);
    line->addWidget(slider_, 0, Qt::AlignVCenter);
    label_ = new SettingsLabel(QString(), SettingsLabel::Ink::secondary, this);
    label_->setFixedWidth(34);
    label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label_->setFont(SettingsStyle::monospaced(12, QFont::Normal));
    line->addWidget(label_, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(slider_, &QSlider::valueChanged, this, &LiveSpotlightRadiusSlider::moved);
    reload();
}

void LiveSpotlightRadiusSlider::reload() {
    display(PresentationPreferences::spotlightRadius(Platform::standardUserDefaults()));
}

void LiveSpotlightRadiusSlider::display(double radius) {
    radius_ = radius;
    const QSignalBlocker quiet(slider_);
    slider_->setValue(int(std::lround(radius * stepsPerPoint)));
    // The whole points, the fraction cut off.
    label_->setText(QString::number(int(std::floor(radius))));
}

void LiveSpotlightRadiusSlider::moved(int steps) {
    UserDefaults& defaults = Platform::standardUserDefaults();
    PresentationPreferences::setSpotlightRadius(double(steps) / stepsPerPoint, defaults);
    display(PresentationPreferences::spotlightRadius(defaults));
    if (stored_)
        stored_();
}
