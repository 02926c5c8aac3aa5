#pragma once
#include "platform/Scheduler.h"

#include <QRectF>
#include <QString>
#include <QWidget>

class Clipboard;
class HoverSensor;

// The small round badge the overlay puts on a QR code found in OCR mode. A click copies
// the code's payload to the clipboard as plain text (a code's payload is outside input: it
// is never opened) and shows a check mark for 1.2 seconds. Always 24 × 24 points.
class QRBadgeView : public QWidget {
    Q_OBJECT
public:
    static constexpr double side = 24;
    // The badge stays this far inside the selection on every side.
    static constexpr double selectionInset = 2;
    static constexpr double confirmationSeconds = 1.2;
    static constexpr double symbolSide = 14;

    // The clipboard and the scheduler outlive the badge.
    QRBadgeView(QString payload, Clipboard& clipboard, Scheduler& scheduler, QWidget* parent = nullptr);
    ~QRBadgeView() override;

    QString payload() const { return payload_; }
    // The payload was just copied.
    bool confirmed() const { return confirmed_; }
    // The pointer is over the badge.
    bool hovering() const { return hovering_; }
    // The symbol drawn in the badge's middle.
    QString symbol() const;

    // The code's rectangle for its box in the unit square (origin bottom-left) of the
    // image under `selection`; both rectangles in the overlay's points, y upwards.
    static QRectF codeRect(const QRectF& normalizedBox, const QRectF& selection);
    // The badge's frame (y upwards): centred on the code's top-right corner, then kept
    // `selectionInset` inside the selection, left and bottom edges before right and top.
    // The overlay's installQRBadges() places one badge per code with it.
    static QRectF badgeFrame(const QRectF& normalizedBox, const QRectF& selection);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setHovering(bool hovering, const std::optional<QRectF>& frame);

    QString payload_;
    Clipboard& clipboard_;
    Scheduler& scheduler_;
    HoverSensor* sensor_ = nullptr;
    bool confirmed_ = false;
    bool hovering_ = false;
};
