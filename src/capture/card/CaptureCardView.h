#pragma once
// What one capture card shows: the picture (or an audio capture's waveform and length)
// on a rounded 196 × 138 tile. Under the pointer a dark veil, the action buttons and a
// close button appear. A click opens the file (or plays an audio capture); a sideways
// drag towards the screen edge swipes the card, any other drag carries the file out.
// The view moves nothing itself: it reports hover and swipes through its callbacks.
#include "capture/card/CaptureCardEscapeWatcher.h"
#include "capture/card/CaptureCardGeometry.h"
#include "capture/card/CaptureCardItem.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>

class AudioPreviewPlayer;
class CaptureFileDragCoordinator;
class CaptureGlyphButton;
class EasedValue;

class CaptureCardView : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        // Whether the card counts as hovered (the pointer is on it, or its audio plays).
        std::function<void(bool)> onHoverChange;
        std::function<void()> onDismiss;
        // The outward rail offset while swiping; 0 puts the card back on its slot.
        std::function<void(double offset)> onSwipe;
        std::function<void(double offset, double velocity)> onSwipeEnd;
        std::function<void()> onSwipeCancel;
    };

    static constexpr double hoverSeconds = 0.12;
    static constexpr double closeButtonSide = 22;
    static constexpr double closeButtonInset = 6;
    // A sample this soon after the previous one changes neither the velocity nor the sample.
    static constexpr double minimumSampleInterval = 0.004;

    // The player plays an audio capture (none: its play button does nothing).
    CaptureCardView(CaptureCardItem item, CaptureCardCorner corner, Callbacks callbacks,
                    AudioPreviewPlayer* player = nullptr, QWidget* parent = nullptr);
    ~CaptureCardView() override;

    const CaptureCardItem& item() const { return item_; }
    CaptureCardCorner corner() const { return corner_; }
    bool isHovered() const { return hovered_; }
    // An audio capture of this card is playing.
    bool isPreviewing() const;
    bool isBeingDragged() const { return isBeingDragged_; }
    std::optional<CaptureCardDragMode> dragMode() const { return dragMode_; }
    double swipeVelocity() const { return swipeVelocity_; }
    // The action row, in order, and the close button.
    QList<CaptureGlyphButton*> actionButtons() const { return actionButtons_; }
    CaptureGlyphButton* closeButton() const { return closeButton_; }
    CaptureFileDragCoordinator& fileDrag() const { return *drag_; }
    const CaptureCardEscapeWatcher& escapeWatcher() const { return escapeWatcher_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildButtons();
    void setHovered(bool hovered);
    void reportHover();
    void tap();
    void toggleAudio();
    void gestureChanged(const QPointF& translation, const QMouseEvent* event);
    void gestureEnded();
    double swipeOffset();
    double releaseVelocity() const;
    void resetDragState();
    bool beginFileDrag(const QMouseEvent* event);
    void watchForEscape();
    void paintImageFace(QPainter& painter);
    void paintAudioFace(QPainter& painter);

    CaptureCardItem item_;
    CaptureCardCorner corner_;
    Callbacks callbacks_;
    AudioPreviewPlayer* player_;
    bool hovered_ = false;
    EasedValue* hoverFade_;
    CaptureFileDragCoordinator* drag_;
    bool isBeingDragged_ = false;
    std::optional<CaptureCardDragMode> dragMode_;
    std::optional<double> swipeAnchorX_;
    // Global pointer x and the uptime it was read at.
    std::optional<std::pair<double, double>> swipeSample_;
    double swipeVelocity_ = 0;
    bool swipeCancelled_ = false;
    CaptureCardEscapeWatcher escapeWatcher_;
    // The press that may become a click or a drag, in global Qt coordinates.
    std::optional<QPointF> pressGlobal_;
    bool gestureStarted_ = false;
    QList<CaptureGlyphButton*> actionButtons_;
    CaptureGlyphButton* closeButton_ = nullptr;
    QImage face_;
};
