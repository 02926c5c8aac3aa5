#pragma once
// The transparent layer over a browsable sticker's content (a page, a PDF, a document)
// while it is not being browsed: a drag moves the sticker window, a double click asks to
// browse, a single click shows for a moment that a double click starts browsing, a right
// click asks for the sticker menu, Alt-scroll zooms and a plain scroll still scrolls the
// content underneath. Hidden while browsing, so that the content gets the pointer.
#include "platform/Scheduler.h"
#include "shared/ui/ClickCounter.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class Screens;

class StickerStateOverlay final : public QWidget {
    Q_OBJECT
public:
    // Seconds the hint stays after fading in, and its fades.
    static constexpr double hintSeconds = 1.6;
    static constexpr double hintFadeInSeconds = 0.15;
    static constexpr double hintFadeOutSeconds = 0.3;
    // A press that moved the window by more than this many points was a drag, not a click.
    static constexpr double dragThreshold = 2;

    StickerStateOverlay(Scheduler& scheduler, const Screens& screens, QWidget* parent = nullptr);
    ~StickerStateOverlay() override;

    // Where plain scrolling goes: the first scroll area found depth-first in it, else itself.
    QPointer<QWidget> forwardScrollTarget;
    // A right press, at the pointer's position in Qt's global coordinates.
    std::function<void(const QPoint& globalPosition)> onRightClick;
    std::function<void()> onDoubleClick;
    // An Alt-scroll: the vertical delta (pixels when precise, else lines), whether it is
    // precise, the pointer in global screen points (y upwards).
    std::function<void(double delta, bool precise, const QPointF& screenLocation)> onZoomScroll;

    // The hint pill while it shows (or fades), else null.
    QWidget* hintView() const { return hintView_; }
    bool hasPendingHint() const {
        return hintWork_.isValid() && !hintWork_.isCancelled() && !hintWork_.hasRun();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct MoveStart {
        QPointF pointer;
        QPoint windowOrigin;
    };

    void showBrowseHint();
    void dismissHint();
    void forwardScroll(QWheelEvent* event);

    Scheduler& scheduler_;
    const Screens& screens_;
    ClickCounter clicks_;
    int clickCount_ = 0;
    std::optional<MoveStart> moveStart_;
    bool didDrag_ = false;
    QPointer<QWidget> hintView_;
    ScheduledWork hintWork_;
};
