#include "stickers/chrome/StickerZoomReadoutWindow.h"

#include "platform/Screens.h"
#include "shared/ui/FloatingPanel.h"
#include "shared/ui/UiStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

QFont hudFont() {
    // Nimbus Sans digits share one width, so the capsule does not wobble while zooming.
    return UiStyle::systemFont(10, QFont::DemiBold);
}

} // namespace

StickerZoomCapsule::StickerZoomCapsule(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("zoomHUD"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(hudFont());
}

void StickerZoomCapsule::setPercent(int percent) {
    if (percent_ == percent)
        return;
    percent_ = percent;
    updateGeometry();
    update();
}

QString StickerZoomCapsule::text() const {
    return QString::number(percent_) + u'%';
}

QSize StickerZoomCapsule::sizeHint() const {
    const QSizeF label = QFontMetricsF(font()).size(Qt::TextSingleLine, text());
    return QSize(int(std::ceil(label.width())) + 16, int(std::ceil(label.height())) + 8);
}

void StickerZoomCapsule::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.55f));
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.setPen(Qt::white);
    painter.drawText(capsule, Qt::AlignCenter, text());
}

StickerZoomReadoutWindow::StickerZoomReadoutWindow(Scheduler& scheduler, const Screens& screens,
                                                   QWidget* childOf)
    : scheduler_(scheduler), screens_(screens), hud_(new StickerZoomCapsule(childOf)),
      isChild_(childOf != nullptr) {
    if (!isChild_) {
        // Frameless, on top, unfocused and click-through.
        FloatingPanel::configure(hud_, false);
        hud_->resize(80, 40);
    }
    hud_->hide();
}

StickerZoomReadoutWindow::~StickerZoomReadoutWindow() {
    hideWork_.cancel();
    // A child goes with its parent; a window is ours.
    if (!isChild_)
        delete hud_.data();
}

bool StickerZoomReadoutWindow::isVisible() const {
    return hud_ && hud_->isVisible();
}

void StickerZoomReadoutWindow::show(int percent, const QPointF& above) {
    if (!hud_)
        return;
    // Laid out and measured again only for a new percent; a continuous zoom calls this
    // on every step.
    if (!renderedPercent_ || *renderedPercent_ != percent) {
        hud_->setPercent(percent);
        renderedPercent_ = percent;
        renderedSize_ = hud_->sizeHint();
        ++layoutCount_;
    }
    const double width = renderedSize_.width();
    const double height = renderedSize_.height();
    const QRectF frame(std::round(above.x() - width / 2), std::round(above.y() + gapAboveAnchor), width,
                       height);
    // Global screen points are y-up: the capsule's top edge is at y + height.
    if (frame != frame_ || hud_->size() != renderedSize_) {
        frame_ = frame;
        QRectF qtFrame = screens_.toQt(frame);
        if (isChild_ && hud_->parentWidget())
            qtFrame.moveTopLeft(hud_->parentWidget()->mapFromGlobal(qtFrame.topLeft()));
        hud_->setGeometry(qtFrame.toAlignedRect());
    }
    if (!hud_->isVisible()) {
        hud_->show();
        if (isChild_)
            hud_->raise();
    }
    hideWork_.cancel();
    hideWork_ = scheduler_.schedule(autoHideSeconds, [this] { hide(); });
}

void StickerZoomReadoutWindow::hide() {
    hideWork_.cancel();
    hideWork_ = ScheduledWork();
    if (hud_)
        hud_->hide();
}
