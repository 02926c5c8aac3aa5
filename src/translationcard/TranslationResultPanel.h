#pragma once
// The window of one translation card: a frameless panel on top that takes the keyboard.
// It owns its frame: the first size, where it opens, how tall it grows with its content,
// the grip and drag rules, the size remembered for the next card, and the card's keys,
// Ctrl/Alt wheel and pinch for the text size. Frames are screen points, y upwards.
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <limits>
#include <optional>

class PanelWindows;
class PinchGestureRouter;
class Screens;
class TranslationResultModel;

class TranslationResultPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr double defaultWidth = 480;
    static constexpr double defaultHeight = 280;
    static constexpr double verticalInitialHeight = 180;
    static constexpr double minimumWidth = 320;
    static constexpr double minimumHeight = 180;
    static constexpr double chrome = 36;
    static constexpr double bottomMargin = 8;
    static constexpr double cornerRadius = 12;
    static constexpr int transientLevel = 101;
    static constexpr int keptLevel = 3;

    // The services and the router outlive the panel; without a router pinches do nothing.
    TranslationResultPanel(TranslationResultModel& model, PanelWindows& windows, const Screens& screens,
                           PinchGestureRouter* pinches);
    ~TranslationResultPanel() override;

    TranslationResultModel& model() const { return model_; }
    // The card's content (the card view); the panel lays it over its whole area.
    void setContent(QWidget* content);

    QRectF frameInScreen() const;
    // A point in Qt's global coordinates, in screen points (y up).
    QPointF toScreen(const QPointF& qtGlobal) const;
    void setFrameInScreen(const QRectF& frame);
    QRectF currentVisibleFrame() const;
    double growthLimit() const { return growthLimit_; }
    std::optional<double> userHeight() const { return userHeight_; }

    void place(const QRectF& near, const QList<QRectF>& avoiding);
    void fit(double contentHeight);
    void applyHeight(double height);
    void applyLayoutChange();
    void resizeFromBottomRight(const QSizeF& delta, const QRectF& initialFrame);
    void persistUserSize();
    // Keeps a moved card inside its screen (animated when it moved) and renews the growth limit.
    void afterDrag();
    // Level and stacking of the kept state: kept cards float low, transient ones above.
    void applyKeptState(bool kept);
    int level() const { return level_; }
    void startListeningForPinch();
    void stopListeningForPinch();
    // A pinch of the given magnification with the pointer at the location: true when taken.
    bool handleMagnify(double magnification, const QPointF& pointer);
    // The Ctrl-drag and header drag: starts at the press (screen points) and moves the card.
    void beginDrag(const QPointF& pointer);
    void dragTo(const QPointF& pointer);
    void endDrag();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setFrame(const QRectF& frame, bool animated);
    void updateGrowthLimit();

    TranslationResultModel& model_;
    PanelWindows& windows_;
    const Screens& screens_;
    PinchGestureRouter* pinches_;
    QPointer<QWidget> content_;
    double growthLimit_ = std::numeric_limits<double>::max();
    double lastContentHeight_ = 0;
    std::optional<double> userHeight_;
    int level_ = transientLevel;
    std::optional<QPointF> dragAnchor_;
    QRectF dragStartFrame_;
};
