#pragma once
// What the viewer of a recording or a presentation sees of the pointer and the keyboard: a soft halo that
// follows the pointer, a ring that grows and fades at each click, and a dark pill near the
// bottom with the keys just pressed. It only paints; the pointer passes through it. Points
// are the view's own (y down).
#include "platform/Scheduler.h"

#include <QColor>
#include <QImage>
#include <QWidget>
#include <optional>
#include <vector>

class PointerEffectsView : public QWidget {
public:
    static constexpr double haloDiameter = 110;
    static constexpr double ringRadius = 26;
    static constexpr double ringLineWidth = 3;
    static constexpr double ringSeconds = 0.45;
    static constexpr double ringLifetimeSeconds = 0.5;
    static constexpr double pillHoldSeconds = 1.2;
    static constexpr double pillFadeSeconds = 0.35;
    static constexpr double pillHeight = 34;
    static constexpr double pillBottomInset = 26;
    static constexpr double pillMinimumWidth = 44;
    static constexpr double pillPadding = 28;
    static constexpr int runLimit = 18;

    explicit PointerEffectsView(Scheduler& scheduler, QWidget* parent = nullptr);

    QColor highlight() const { return highlight_; }
    void setHighlight(const QColor& color);
    // Recolours the halo from the highlight.
    void applyHighlight();

    // Hides the halo, or moves its centre to the point and shows it.
    void updateSpotlight(const QPointF& point, bool visible);
    void hideSpotlight();
    bool isSpotlightVisible() const { return haloVisible_; }
    QPointF spotlightCenter() const { return haloCenter_; }

    // One click ring at the point; rings of quick clicks overlap.
    void ripple(const QPointF& point);
    int ringCount() const { return static_cast<int>(rings_.size()); }

    // Shows the text in the pill, or adds a plain typed character to the run it shows;
    // `inRun` is what a key that is no typed character adds to a run it follows (the space
    // bar's visible blank), empty for a key that ends the run.
    void showKeyCombo(const QString& text, bool isPlainChar, const QString& inRun = QString());
    // Cancels the pending fade and hides the pill at once.
    void hideKeyPill();
    void reset();

    QString pillText() const { return pillText_; }
    bool pillIsRun() const { return pillIsRun_; }
    // The pill's opacity now: 1 while held, falling while it fades, 0 when hidden.
    double pillOpacity() const;
    // Where the pill sits (view coordinates), for its text as it is now.
    QRectF pillRect() const;
    static QFont pillFont();
    static double pillWidth(const QString& text);

    // The halo's colours from the centre outwards.
    static QList<QColor> haloColors(const QColor& highlight);
    // A ring's scale and opacity after `elapsed` seconds of its animation.
    static std::pair<double, double> ringState(double elapsed);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Ring {
        QPointF center;
        double start = 0;
    };
    QRect haloBounds(const QPointF& center) const;
    QRect ringBounds(const QPointF& center) const;
    // The halo drawn once per colour and position within a pixel; ticks copy it.
    const QImage& haloTile(const QRect& bounds);
    void ensureTicking();
    void tick();

    Scheduler& scheduler_;
    QColor highlight_;
    QList<QColor> haloColors_;
    bool haloVisible_ = false;
    QPointF haloCenter_;
    std::vector<Ring> rings_;
    QString pillText_;
    bool pillIsRun_ = false;
    bool pillShown_ = false;
    // The pending end of the held pill; once it has run, the fade's start.
    ScheduledWork fadeTimer_;
    std::optional<double> fadeBegan_;
    ScheduledWork ticker_;
    QImage haloTile_;
    QPointF haloTileOffset_;
    QList<QColor> haloTileColors_;
};
