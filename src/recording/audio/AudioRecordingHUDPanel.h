#pragma once
// The audio recording's floating panel: a small rounded plate above other windows with the
// recording dot, the elapsed time, the level meter and the pause, discard and stop
// buttons. It never takes the focus, so the application the user works in keeps it, and
// is dragged by its background. It opens where the user last left it in this run of the
// program, else bottom-centre on the screen under the pointer.
#include "recording/audio/AudioRecordingHUDPresenting.h"

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <optional>

class AnnotationTooltip;
class Screens;
class QWidget;

class AudioRecordingHUDPanel final : public AudioRecordingHUDPresenting {
public:
    static constexpr double width = 236;
    static constexpr double height = 38;
    static constexpr double cornerRadius = 10;
    // Above the bottom of the usable area of the screen.
    static constexpr double bottomGap = 24;
    static constexpr double buttonSize = 28;

    // The tooltip shows the help text of the buttons (none shows nothing).
    explicit AudioRecordingHUDPanel(Screens& screens, AnnotationTooltip* tooltip = nullptr);
    ~AudioRecordingHUDPanel() override;

    void show(Actions actions) override;
    // Remembers where the panel was, then removes it.
    void close() override;
    bool isShown() const override;

    // The panel's window while it is shown.
    QWidget* window() const { return window_; }
    // Where the last panel was closed (bottom-left corner in global screen coordinates), for
    // the life of the process.
    static std::optional<QPointF> lastOrigin();
    static void forgetLastOrigin();
    // The bottom-left corner of a panel never moved: centred on the usable area of the
    // screen under the pointer (else the main screen), 24 above its bottom; 0,0 without one.
    static QPointF defaultOrigin(const Screens& screens, const QSizeF& size);

private:
    Screens& screens_;
    AnnotationTooltip* tooltip_;
    QPointer<QWidget> window_;
};
