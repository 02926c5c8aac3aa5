#pragma once
// The window of one capture card: frameless, override-redirect, above other windows on
// every desktop, never focused yet taking the pointer. Under a compositing manager it
// keeps a margin for its shadow and fades; without one it is exactly the card's size,
// and a panel at opacity 0 is unmapped.
#include "screen/CaptureChromePanel.h"

#include <QPointF>
#include <QPointer>

class CaptureCardView;

class CaptureCardPanel final : public CaptureChromePanel {
    Q_OBJECT
public:
    explicit CaptureCardPanel(CaptureChromeRegistry& chrome);

    // Replaces the card view; the previous one is deleted.
    void setContent(CaptureCardView* view);
    CaptureCardView* view() const { return view_.data(); }

    double margin() const { return margin_; }
    // The card's lower-left corner in global screen coordinates (y up).
    QPointF contentOrigin() const { return origin_; }
    void setContentOrigin(const QPointF& origin);
    double opacity() const { return opacity_; }
    void setOpacity(double opacity);
    // Puts the panel on screen (while its opacity is above 0) or takes it off.
    void showInFront();
    void hideFromScreen();
    bool isOrderedFront() const { return shownInFront_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyVisibility();

    QPointer<CaptureCardView> view_;
    double margin_;
    QPointF origin_;
    double opacity_ = 1;
    bool shownInFront_ = false;
    bool translucent_;
};
