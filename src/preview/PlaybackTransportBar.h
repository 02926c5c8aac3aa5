#pragma once
// The small capsule of controls under a playing media item: play/pause, a position
// slider, elapsed and total time, and optionally a mute button. It holds no playback
// state: it shows one MediaPlayback and forwards every gesture to it.
#include <QPointer>
#include <QWidget>
#include <functional>

class MediaPlayback;
class QLabel;
class QAbstractButton;
class TransportSlider;

class PlaybackTransportBar : public QWidget {
    Q_OBJECT
public:
    static constexpr double spacing = 8;
    static constexpr double buttonSide = 20;

    PlaybackTransportBar(MediaPlayback* playback, double sliderWidth, bool showsMuteToggle,
                         std::function<void(bool muted)> onMuteToggled = {}, QWidget* parent = nullptr);

    // "0:12 / 1:05"
    static QString timeText(double progress, double duration);

    QAbstractButton* playButton() const { return playButton_; }
    QAbstractButton* muteButton() const { return muteButton_; }
    QWidget* slider() const;
    QString timeLabelText() const;
    // The controls in the row, in order.
    QList<QWidget*> items() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    QString muteToolTip() const;

    QPointer<MediaPlayback> playback_;
    std::function<void(bool)> onMuteToggled_;
    QAbstractButton* playButton_ = nullptr;
    TransportSlider* slider_ = nullptr;
    QLabel* timeLabel_ = nullptr;
    QAbstractButton* muteButton_ = nullptr;
};
