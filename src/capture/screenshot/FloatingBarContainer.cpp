#include "capture/screenshot/FloatingBarContainer.h"
#include "shared/ui/UiStyle.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The panel's fill: a dark heads-up surface that lets the screen show through a little.
const QColor hudFill(28, 29, 33, 224);

} // namespace

FloatingBarContainer::FloatingBarContainer(QWidget* content, double minWidth, QWidget* parent)
    : QWidget(parent), content_(content), minimumContent_(int(std::ceil(minWidth)), minimumContentHeight) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setPalette(UiStyle::darkPanelPalette(palette(), hudFill));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(insetX, insetY, insetX, insetY);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    content_->setParent(this);
    // The content may size itself; a narrower one sits in the middle of the panel.
    layout->addWidget(content_, 0, Qt::AlignCenter);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(shadowBlur);
    shadow->setOffset(0, shadowOffset);
    shadow->setColor(QColor(0, 0, 0, qRound(shadowAlpha * 255)));
    setGraphicsEffect(shadow);
}

QSize FloatingBarContainer::fittingSize() const {
    const QSize wanted = content_->sizeHint().expandedTo(content_->minimumSize()).expandedTo(minimumContent_);
    return wanted + QSize(2 * insetX, 2 * insetY);
}

bool FloatingBarContainer::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest && onFittingSizeChanged)
        onFittingSizeChanged();
    return handled;
}

void FloatingBarContainer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(panel, cornerRadius, cornerRadius);
    painter.fillPath(path, hudFill);
    painter.setPen(QPen(QColor(0, 0, 0, qRound(borderAlpha * 255)), 1));
    painter.drawPath(path);
}
