#include "capture/screenshot/QRBadgeView.h"

#include "clipboard/OwnClipboard.h"
#include "shared/localization/Localization.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/HoverSensor.h"
#include "shared/ui/SymbolIcons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>

namespace {
// The system's green of a done state.
const QColor confirmedGreen(52, 199, 89);
} // namespace

QRBadgeView::QRBadgeView(QString payload, Clipboard& clipboard, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), payload_(std::move(payload)), clipboard_(clipboard), scheduler_(scheduler) {
    setFixedSize(int(side), int(side));
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    sensor_ = new HoverSensor(
        this, [this](bool inside, std::optional<QRectF> frame) { setHovering(inside, frame); });
}

QRBadgeView::~QRBadgeView() {
    // The widget's own teardown still sends a leave event to a hovered badge.
    sensor_->setOnChange({});
}

QString QRBadgeView::symbol() const {
    return confirmed_ ? QStringLiteral("checkmark") : QStringLiteral("qrcode");
}

QRectF QRBadgeView::codeRect(const QRectF& box, const QRectF& s) {
    return QRectF(s.left() + box.left() * s.width(), s.top() + box.top() * s.height(),
                  box.width() * s.width(), box.height() * s.height());
}

QRectF QRBadgeView::badgeFrame(const QRectF& normalizedBox, const QRectF& s) {
    // In y-up rectangles QRectF's top() is the minimum y and bottom() the maximum.
    const QRectF code = codeRect(normalizedBox, s);
    double x = code.right() - side / 2;
    double y = code.bottom() - side / 2;
    x = std::max(x, s.left() + selectionInset);
    x = std::min(x, s.right() - side - selectionInset);
    y = std::max(y, s.top() + selectionInset);
    y = std::min(y, s.bottom() - side - selectionInset);
    return QRectF(x, y, side, side);
}

void QRBadgeView::setHovering(bool hovering, const std::optional<QRectF>& frame) {
    hovering_ = hovering;
    update();
    AnnotationTooltip* tooltip = AnnotationTooltip::of(this);
    if (!tooltip)
        return;
    if (hovering) {
        if (frame)
            tooltip->show(L(QStringLiteral("annotation.qr.copy")), frame,
                          AnnotationTooltip::Placement::above);
    } else {
        tooltip->cancel();
    }
}

void QRBadgeView::mousePressEvent(QMouseEvent* event) {
    event->accept(); // the canvas underneath never sees a press on the badge
}

void QRBadgeView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    OwnClipboard::writeString(OwnClipboardWrite::derived, payload_, clipboard_);
    confirmed_ = true;
    update();
    // Every click schedules its own reset, so the mark goes 1.2 s after the first one.
    QPointer<QRBadgeView> self(this);
    scheduler_.schedule(confirmationSeconds, [self] {
        if (!self)
            return;
        self->confirmed_ = false;
        self->update();
    });
}

void QRBadgeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(0, 0, width(), height());
    const QRectF circle = bounds.adjusted(1.5, 1.5, -1.5, -1.5);
    QColor fill(Qt::white);
    if (!hovering_ && !confirmed_)
        fill.setAlphaF(0.9f);
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(0, 0, 0, qRound(0.35 * 255)), 1));
    painter.drawEllipse(circle);
    SymbolIcons::paint(painter, bounds, symbol(), symbolSide,
                       confirmed_ ? confirmedGreen : QColor(Qt::black));
}
