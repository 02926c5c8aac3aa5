#pragma once
// The row of the heads-up bar of a running recording: status dot, elapsed time, format
// badge, optional microphone meter, then the draw, effects, camera, pause, cancel and stop
// buttons. Rebuilt from its model whenever the model changes.
#include "shared/ui/ScreenFrameHolder.h"

#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

class BarButton;
class BarSplitButton;
class QVariantAnimation;
class RecordingHUDModel;

// The microphone meter: five capsules 3 points wide, lit green from their thresholds up.
class AudioLevelMeter : public QWidget {
public:
    static constexpr int barCount = 5;
    static constexpr double barWidth = 3;
    static constexpr double spacing = 2;
    static constexpr double heights[barCount] = {6, 9, 12, 15, 18};
    static constexpr double thresholds[barCount] = {0.02, 0.08, 0.18, 0.35, 0.6};
    static constexpr double animationSeconds = 0.08;

    explicit AudioLevelMeter(QWidget* parent = nullptr);

    // Animates to the level, linearly over 0.08 s.
    void setLevel(double level);
    double level() const { return target_; }
    double shownLevel() const { return shown_; }
    // How many bars a level lights (bars light from the lowest up).
    static int litBars(double level);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* animation_;
    double target_ = 0;
    double shown_ = 0;
};

class RecordingHUDBar : public QWidget {
public:
    struct Actions {
        std::function<void()> onStop;
        std::function<void()> onCancel;
        std::function<void()> onTogglePause;
        std::function<void()> onToggleAnnotate;
        // With the effects button's frame on the screen, when it shows.
        std::function<void(std::optional<QRectF>)> onToggleEffects;
        std::function<void()> onToggleCamera;
        // With the frame of the camera button's chevron on the screen, when it shows.
        std::function<void(std::optional<QRectF>)> onCameraMenu;
    };

    static constexpr double itemSpacing = 10;
    static constexpr double buttonSize = 34;
    static constexpr double chevronWidth = 20;

    // `model` outlives the bar.
    RecordingHUDBar(RecordingHUDModel& model, Actions actions, QWidget* parent = nullptr);

    BarButton* drawButton() const { return draw_; }
    BarButton* effectsButton() const { return effects_; }
    BarSplitButton* cameraButton() const { return camera_; }
    BarButton* pauseButton() const { return pause_; }
    BarButton* cancelButton() const { return cancel_; }
    BarButton* stopButton() const { return stop_; }
    AudioLevelMeter* meter() const { return meter_; }
    // The part of the row its buttons take, from the draw button to stop, in the bar's own
    // coordinates.
    QRect buttonsRect() const;
    QWidget* statusDot() const { return dot_; }
    // The elapsed time as shown.
    QString elapsedText() const;
    // The format badge's text: "GIF" or "MP4".
    QString formatText() const;
    const ScreenFrameHolder& effectsAnchor() const { return effectsAnchor_; }

    // Red while recording, orange while paused.
    static QColor statusColor(bool paused);

private:
    void refresh();

    RecordingHUDModel& model_;
    Actions actions_;
    ScreenFrameHolder effectsAnchor_;
    QWidget* dot_;
    QWidget* time_;
    QWidget* badge_;
    AudioLevelMeter* meter_ = nullptr;
    BarButton* draw_;
    BarButton* effects_;
    BarSplitButton* camera_;
    BarButton* pause_;
    BarButton* cancel_;
    BarButton* stop_;
};
