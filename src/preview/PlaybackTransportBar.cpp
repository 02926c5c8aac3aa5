#include "preview/PlaybackTransportBar.h"

#include "preview/MediaPlayback.h"
#include "preview/TransportControls.h"
#include "shared/localization/Localization.h"
#include "shared/recording/RecordingDestination.h"
#include "shared/ui/UiStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

PlaybackTransportBar::PlaybackTransportBar(MediaPlayback* playback, double sliderWidth, bool showsMuteToggle,
                                           std::function<void(bool)> onMuteToggled, QWidget* parent)
    : QWidget(parent), playback_(playback), onMuteToggled_(std::move(onMuteToggled)) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 5, 10, 5);
    row->setSpacing(static_cast<int>(spacing));

    playButton_ = new TransportButton(QStringLiteral("play.fill"), buttonSide, 11, this);
    row->addWidget(playButton_, 0, Qt::AlignVCenter);
    connect(playButton_, &QAbstractButton::clicked, this, [this] {
        if (!playback_)
            return;
        if (playback_->isPlaying())
            playback_->pause();
        else
            playback_->play();
    });

    slider_ = new TransportSlider(sliderWidth, this);
    row->addWidget(slider_, 0, Qt::AlignVCenter);
    connect(slider_, &TransportSlider::valueEdited, this, [this](double value) {
        if (playback_)
            playback_->scrub(value);
    });
    connect(slider_, &TransportSlider::editingChanged, this, [this](bool editing) {
        if (!playback_)
            return;
        if (editing)
            playback_->beginScrub();
        else
            playback_->endScrub();
    });

    timeLabel_ = new QLabel(this);
    // The system face's digits are of equal width, so the label does not jitter.
    timeLabel_->setFont(UiStyle::systemFont(10, QFont::Medium));
    timeLabel_->setForegroundRole(QPalette::PlaceholderText);
    timeLabel_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    timeLabel_->setWordWrap(false);
    row->addWidget(timeLabel_, 0, Qt::AlignVCenter);

    if (showsMuteToggle) {
        muteButton_ = new TransportButton(QStringLiteral("speaker.wave.2.fill"), buttonSide, 11, this);
        muteButton_->setAttribute(Qt::WA_AlwaysShowToolTips);
        // The text is read again as the tip shows: a language chosen while the bar is up
        // changes nothing else that would refresh it.
        muteButton_->installEventFilter(this);
        row->addWidget(muteButton_, 0, Qt::AlignVCenter);
        connect(muteButton_, &QAbstractButton::clicked, this, [this] {
            if (!playback_)
                return;
            playback_->toggleMute();
            if (onMuteToggled_)
                onMuteToggled_(playback_->isMuted());
        });
    }

    if (playback_)
        connect(playback_, &MediaPlayback::changed, this, &PlaybackTransportBar::refresh);
    refresh();
}

QString PlaybackTransportBar::timeText(double progress, double duration) {
    return RecordingDestination::durationString(progress * duration) + QStringLiteral(" / ") +
           RecordingDestination::durationString(duration);
}

QWidget* PlaybackTransportBar::slider() const {
    return slider_;
}

QString PlaybackTransportBar::timeLabelText() const {
    return timeLabel_->text();
}

QList<QWidget*> PlaybackTransportBar::items() const {
    QList<QWidget*> result{playButton_, slider_, timeLabel_};
    if (muteButton_)
        result.append(muteButton_);
    return result;
}

void PlaybackTransportBar::refresh() {
    if (!playback_)
        return;
    static_cast<TransportButton*>(playButton_)
        ->setSymbol(playback_->isPlaying() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    if (!slider_->isEditing())
        slider_->setValue(playback_->progress());
    const QString text = timeText(playback_->progress(), playback_->duration());
    if (timeLabel_->text() != text) {
        timeLabel_->setText(text);
        timeLabel_->setFixedSize(timeLabel_->sizeHint());
    }
    if (muteButton_) {
        const bool muted = playback_->isMuted();
        static_cast<TransportButton*>(muteButton_)
            ->setSymbol(muted ? QStringLiteral("speaker.slash.fill") : QStringLiteral("speaker.wave.2.fill"));
        muteButton_->setToolTip(muteToolTip());
    }
}

QString PlaybackTransportBar::muteToolTip() const {
    return playback_ && playback_->isMuted() ? L(QStringLiteral("playback.unmute"))
                                             : L(QStringLiteral("playback.mute"));
}

bool PlaybackTransportBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == muteButton_ && event->type() == QEvent::ToolTip)
        muteButton_->setToolTip(muteToolTip());
    return QWidget::eventFilter(watched, event);
}

void PlaybackTransportBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = capsule.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(capsule, radius, radius);
    // The regular translucent material: the window colour, slightly see-through.
    painter.fillPath(shape, UiStyle::withOpacity(palette().color(QPalette::Window), 0.86));
    painter.setPen(QPen(UiStyle::withOpacity(UiStyle::labelColor(this), 0.12), 1));
    painter.drawPath(shape);
}
