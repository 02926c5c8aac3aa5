#pragma once
// The zoom percentage of a sticker in a small capsule just above the point the zoom is
// anchored at, gone one second after the latest change. It never takes the pointer.
// As a top-level window it floats on its own (the window controller raises it above the
// stickers); as a child it is placed inside its parent.
#include "platform/Scheduler.h"
#include "stickers/session/StickerZoomReadout.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class Screens;

// The capsule itself: "125%" in white semibold digits on black at 0.55.
class StickerZoomCapsule final : public QWidget {
    Q_OBJECT
public:
    explicit StickerZoomCapsule(QWidget* parent = nullptr);

    int percent() const { return percent_; }
    void setPercent(int percent);
    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int percent_ = 100;
};

class StickerZoomReadoutWindow final : public StickerZoomReadout {
public:
    static constexpr double autoHideSeconds = 1;
    // Points between the anchor and the capsule's lower edge.
    static constexpr double gapAboveAnchor = 12;

    // childOf: none for a top-level window, else the widget it is placed in. The screens
    // convert the anchor from global screen points.
    StickerZoomReadoutWindow(Scheduler& scheduler, const Screens& screens, QWidget* childOf = nullptr);
    ~StickerZoomReadoutWindow() override;

    void show(int percent, const QPointF& above) override;
    void hide() override;

    QWidget* widget() const { return hud_; }
    bool isVisible() const;
    // The capsule's frame in global screen points (y upwards) as last placed.
    QRectF frame() const { return frame_; }
    // How often the text was laid out and measured: only when the percent changes.
    int layoutCount() const { return layoutCount_; }
    bool hasPendingHide() const {
        return hideWork_.isValid() && !hideWork_.isCancelled() && !hideWork_.hasRun();
    }

private:
    Scheduler& scheduler_;
    const Screens& screens_;
    QPointer<StickerZoomCapsule> hud_;
    bool isChild_ = false;
    ScheduledWork hideWork_;
    std::optional<int> renderedPercent_;
    QSize renderedSize_;
    QRectF frame_;
    int layoutCount_ = 0;
};
