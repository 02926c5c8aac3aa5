#pragma once
// The bar over a region armed for recording: two rows with every recording choice and the
// record button. The main row holds the format, the pin-after switch, the switch back to a
// screenshot, cancel and record; the parameter row the frame rate, scale, countdown,
// cursor, effects, camera and (for a movie) the audio sources. Every control edits the
// model, which stores the choice at once; the bar starts nothing itself and draws no
// background (its host's floating container does). Which controls exist follows the model.
// A drag that starts anywhere on the bar moves it through onDrag. Main thread only.
#include "shared/recording/RecordingEffect.h"
#include "shared/ui/ToolbarDragModifier.h"

#include <QList>
#include <QMap>
#include <QWidget>
#include <functional>

class ArmedBarSegments;
class BarButton;
class BarSplitButton;
class CompactToggle;
class IconValuePicker;
class RecordingArmedModel;

class RecordingArmedBar final : public QWidget {
public:
    struct Actions {
        std::function<void()> onStart;
        std::function<void()> onCancel;
        // When set, the bar offers the switch back to a screenshot.
        std::function<void()> onSwitchToScreenshot;
        // The camera button's menu half.
        std::function<void()> onCameraMenu;
        // Without it the bar cannot be dragged.
        ToolbarDragModifier::OnDrag onDrag;
        std::function<void()> onDragEnded;
    };

    static constexpr double insetX = 6;
    static constexpr double insetY = 5;
    static constexpr double rowSpacing = 8;
    static constexpr double mainSpacing = 10;
    static constexpr double mainRowHeight = 28;
    static constexpr double parameterSpacing = 6;
    static constexpr double parameterRowHeight = 24;
    static constexpr double formatPickerWidth = 110;
    static constexpr double buttonSize = 28;
    static constexpr double cameraButtonSize = 24;
    static constexpr double cameraChevronWidth = 16;
    static constexpr double dividerHeight = 16;
    // The least width of a flexible space.
    static constexpr double minimumSpacer = 8;

    // `model` outlives the bar.
    RecordingArmedBar(RecordingArmedModel& model, Actions actions, QWidget* parent = nullptr);

    // The values and labels the pickers offer.
    static QList<int> fpsValues() { return {24, 30, 60}; }
    static QList<int> gifFPSValues() { return {5, 10, 15, 20, 25, 30}; }
    static QList<int> scaleValues() { return {2, 1}; }
    static QList<int> countdownValues() { return {0, 3, 5}; }
    static QString scaleLabel(int scale);
    static QString countdownLabel(int seconds);
    static QString switchScreenshotCaption();
    static QString cancelCaption();

    // The controls, for the host's tests and the gallery; hidden ones are not on the bar.
    ArmedBarSegments* formatPicker() const { return format_; }
    BarButton* pinButton() const { return pin_; }
    BarButton* switchButton() const { return switch_; }
    BarButton* cancelButton() const { return cancel_; }
    QWidget* startButton() const { return start_; }
    IconValuePicker* fpsPicker() const { return fps_; }
    IconValuePicker* gifFPSPicker() const { return gifFPS_; }
    IconValuePicker* scalePicker() const { return scale_; }
    IconValuePicker* countdownPicker() const { return countdown_; }
    CompactToggle* cursorToggle() const { return cursor_; }
    CompactToggle* effectToggle(RecordingEffect effect) const { return effects_.value(effect); }
    BarSplitButton* cameraButton() const { return camera_; }
    CompactToggle* systemAudioToggle() const { return systemAudio_; }
    CompactToggle* micToggle() const { return mic_; }
    // The controls shown, left to right: the main row, then the parameter row.
    QList<QWidget*> mainRow() const;
    QList<QWidget*> parameterRow() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void refresh();
    void layoutRows();

    RecordingArmedModel& model_;
    Actions actions_;
    ArmedBarSegments* format_;
    BarButton* pin_;
    BarButton* switch_ = nullptr;
    BarButton* cancel_;
    QWidget* start_;
    IconValuePicker* fps_;
    IconValuePicker* gifFPS_;
    IconValuePicker* scale_;
    IconValuePicker* countdown_;
    QWidget* dividerEffects_;
    CompactToggle* cursor_;
    QMap<RecordingEffect, CompactToggle*> effects_;
    BarSplitButton* camera_;
    QWidget* dividerAudio_;
    CompactToggle* systemAudio_;
    CompactToggle* mic_;
};
