#include "recording/onscreen/RecordingHUDBar.h"

#include "recording/onscreen/RecordingChromeWindow.h"
#include "recording/onscreen/RecordingHUDModel.h"
#include "shared/localization/Localization.h"
#include "shared/ui/BarButton.h"
#include "shared/ui/BarParts.h"
#include "shared/ui/BarSplitButton.h"
#include "shared/ui/UiStyle.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {
QColor meterGreen() {
    return QColor(0x34, 0xC7, 0x59);
}

// The format in capitals on a faint rounded plate, padded 5 points across and 2 down.
class FormatBadge final : public QWidget {
public:
    FormatBadge(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
        setFont(UiStyle::systemFont(10, QFont::Bold));
        const QFontMetricsF metrics(font());
        setFixedSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text_) + 10)),
                     static_cast<int>(std::ceil(metrics.height() + 4)));
    }
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(UiStyle::withOpacity(UiStyle::labelColor(this), 0.12));
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
        painter.setPen(UiStyle::secondaryLabelColor(this));
        painter.drawText(QRectF(rect()), Qt::AlignCenter, text_);
    }

private:
    QString text_;
};

BarButtonOptions buttonOptions(const QString& symbol, const QString& caption, std::function<void()> action) {
    return BarParts::buttonOptions(symbol, caption, RecordingHUDBar::buttonSize, std::move(action));
}
} // namespace

AudioLevelMeter::AudioLevelMeter(QWidget* parent) : QWidget(parent), animation_(new QVariantAnimation(this)) {
    animation_->setDuration(static_cast<int>(std::lround(animationSeconds * 1000)));
    animation_->setEasingCurve(QEasingCurve::Linear);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        shown_ = value.toDouble();
        update();
    });
    setToolTip(L(QStringLiteral("record.bar.audioLevel")));
    setFixedSize(sizeHint());
}

QSize AudioLevelMeter::sizeHint() const {
    return {static_cast<int>(barCount * barWidth + (barCount - 1) * spacing), static_cast<int>(heights[4])};
}

void AudioLevelMeter::setLevel(double level) {
    if (level == target_)
        return;
    target_ = level;
    animation_->stop();
    animation_->setStartValue(shown_);
    animation_->setEndValue(level);
    animation_->start();
}

int AudioLevelMeter::litBars(double level) {
    int lit = 0;
    for (double threshold : thresholds)
        lit += level >= threshold ? 1 : 0;
    return lit;
}

void AudioLevelMeter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor dim = UiStyle::withOpacity(UiStyle::labelColor(this), 0.18);
    for (int i = 0; i < barCount; ++i) {
        const QRectF bar(i * (barWidth + spacing), (height() - heights[i]) / 2, barWidth, heights[i]);
        painter.setBrush(shown_ >= thresholds[i] ? meterGreen() : dim);
        painter.drawRoundedRect(bar, barWidth / 2, barWidth / 2);
    }
}

QColor RecordingHUDBar::statusColor(bool paused) {
    return RecordingStatusDot::color(paused);
}

RecordingHUDBar::RecordingHUDBar(RecordingHUDModel& model, Actions actions, QWidget* parent)
    : QWidget(parent), model_(model), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("RecordingHUDBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(itemSpacing));

    dot_ = new RecordingStatusDot(this);
    time_ = new BarText(UiStyle::systemFont(13, QFont::DemiBold), false, true, this);
    badge_ = new FormatBadge(
        model.format() == RecordingFormat::gif ? QStringLiteral("GIF") : QStringLiteral("MP4"), this);
    row->addWidget(dot_, 0, Qt::AlignVCenter);
    row->addWidget(time_, 0, Qt::AlignVCenter);
    row->addWidget(badge_, 0, Qt::AlignVCenter);
    if (model.showsAudioMeter()) {
        meter_ = new AudioLevelMeter(this);
        row->addWidget(meter_, 0, Qt::AlignVCenter);
    }
    row->addWidget(new BarDivider(16, this), 0, Qt::AlignVCenter);

    draw_ = new BarButton(
        buttonOptions(QStringLiteral("pencil.tip"), {}, BarParts::ifSet(actions_.onToggleAnnotate)), this);
    effects_ =
        new BarButton(buttonOptions(QStringLiteral("sparkles"), L(QStringLiteral("record.bar.effects")),
                                    [this] {
                                        if (actions_.onToggleEffects)
                                            actions_.onToggleEffects(effectsAnchor_.screenFrame());
                                    }),
                      this);
    effectsAnchor_.view = effects_;
    BarSplitButtonOptions cameraOptions;
    cameraOptions.size = buttonSize;
    cameraOptions.chevronWidth = chevronWidth;
    cameraOptions.action = BarParts::ifSet(actions_.onToggleCamera);
    cameraOptions.menuCaption = L(QStringLiteral("record.camera.menu"));
    cameraOptions.menuAction = [this](std::optional<QRectF> chevron) {
        if (actions_.onCameraMenu)
            actions_.onCameraMenu(chevron);
    };
    camera_ = new BarSplitButton(cameraOptions, this);
    pause_ = new BarButton(buttonOptions({}, {}, BarParts::ifSet(actions_.onTogglePause)), this);
    cancel_ = new BarButton(buttonOptions(QStringLiteral("xmark"), L(QStringLiteral("record.bar.cancel")),
                                          BarParts::ifSet(actions_.onCancel)),
                            this);
    BarButtonOptions stop =
        buttonOptions(QStringLiteral("stop.fill"), model.stopCaption(), BarParts::ifSet(actions_.onStop));
    stop.tint = RecordingChromeWindow::recordingColor();
    stop_ = new BarButton(stop, this);
    for (QWidget* button :
         {static_cast<QWidget*>(draw_), static_cast<QWidget*>(effects_), static_cast<QWidget*>(camera_),
          static_cast<QWidget*>(pause_), static_cast<QWidget*>(cancel_), static_cast<QWidget*>(stop_)})
        row->addWidget(button, 0, Qt::AlignVCenter);

    connect(&model, &RecordingHUDModel::changed, this, [this] { refresh(); });
    refresh();
}

QString RecordingHUDBar::elapsedText() const {
    return static_cast<BarText*>(time_)->text();
}

QRect RecordingHUDBar::buttonsRect() const {
    QRect span;
    for (const QWidget* button : {static_cast<const QWidget*>(draw_), static_cast<const QWidget*>(effects_),
                                  static_cast<const QWidget*>(camera_), static_cast<const QWidget*>(pause_),
                                  static_cast<const QWidget*>(cancel_), static_cast<const QWidget*>(stop_)})
        span |= button->geometry();
    return span;
}

QString RecordingHUDBar::formatText() const {
    return static_cast<FormatBadge*>(badge_)->text();
}

void RecordingHUDBar::refresh() {
    static_cast<RecordingStatusDot*>(dot_)->setPaused(model_.isPaused());
    static_cast<BarText*>(time_)->set(model_.elapsedText());
    if (meter_)
        meter_->setLevel(model_.audioLevel());

    BarButtonOptions draw = draw_->options();
    draw.caption = model_.annotateCaption();
    draw.isActive = model_.isAnnotating();
    draw.toggles = true;
    draw.enabled = model_.isAnnotateAvailable();
    draw_->setOptions(draw);

    BarButtonOptions effects = effects_->options();
    effects.isActive = model_.isEffectsOn();
    effects.toggles = true;
    effects_->setOptions(effects);

    BarSplitButtonOptions camera = camera_->options();
    camera.symbol = model_.isCameraOn() ? QStringLiteral("person.crop.circle.fill")
                                        : QStringLiteral("person.crop.circle");
    camera.caption = model_.cameraCaption();
    camera.isActive = model_.isCameraOn();
    camera.enabled = model_.cameraAvailable();
    camera_->setOptions(camera);

    BarButtonOptions pause = pause_->options();
    pause.symbol = model_.isPaused() ? QStringLiteral("play.fill") : QStringLiteral("pause.fill");
    pause.caption = model_.pauseCaption();
    pause_->setOptions(pause);
}
