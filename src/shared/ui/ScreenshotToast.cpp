#include "shared/ui/ScreenshotToast.h"

#include "platform/Screens.h"
#include "shared/ui/FloatingPanel.h"
#include "shared/ui/UiStyle.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <QWidget>
#include <cmath>

namespace {
// A panel of its own kind, so that the toast windows can be told apart.
class ToastPanel final : public QWidget {
public:
    ToastPanel(const QString& message, double margin) : message_(message), margin_(margin) {
        setObjectName(ScreenshotToast::panelObjectName);
        FloatingPanel::configure(this, false);
        setFont(UiStyle::systemFont(ScreenshotToast::fontSize, QFont::Medium));
        translucent_ = FloatingPanel::translucencyAvailable();
    }

    QString message() const { return message_; }
    QSizeF labelSize() const {
        const QFontMetricsF metrics(font());
        return {std::ceil(metrics.horizontalAdvance(message_)), std::ceil(metrics.height())};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF plate = QRectF(rect()).adjusted(margin_, margin_, -margin_, -margin_);
        QColor fill = palette().color(QPalette::Window);
        if (translucent_) {
            FloatingPanel::paintShadow(painter, plate, 10, 7, QPointF(0, 3), 0.3);
            fill.setAlphaF(0.86f);
        }
        painter.setPen(QPen(UiStyle::withOpacity(UiStyle::labelColor(this), 0.12), 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter.setPen(UiStyle::labelColor(this));
        const QSizeF label = labelSize();
        // The label sits 18 points from the left and 12 from the bottom of the plate.
        painter.drawText(
            QRectF(plate.left() + 18, plate.bottom() - 12 - label.height(), label.width(), label.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, message_);
    }

private:
    QString message_;
    double margin_;
    bool translucent_ = false;
};

QPropertyAnimation* fade(QWidget* panel, double to, double seconds) {
    auto* animation = new QPropertyAnimation(panel, "windowOpacity", panel);
    animation->setDuration(static_cast<int>(std::lround(seconds * 1000)));
    animation->setStartValue(panel->windowOpacity());
    animation->setEndValue(to);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    return animation;
}
} // namespace

QString ScreenshotToast::text() {
    auto* panel = static_cast<ToastPanel*>(panel_.data());
    return panel ? panel->message() : QString();
}

QWidget* ScreenshotToast::show(const QString& message, double duration) {
    dismissWork_.cancel();
    if (panel_) {
        panel_->hide();
        panel_->deleteLater();
        panel_ = nullptr;
    }

    const double margin = FloatingPanel::shadowMargin();
    auto* panel = new ToastPanel(message, margin);
    const QSizeF plate = plateSize(panel->labelSize());
    Screens& screens = Platform::screens();
    auto screen = screens.screenOfPointer();
    if (!screen)
        screen = screens.mainScreen();
    const QRectF visible = screen ? screen->visibleFrame : QRectF();
    FloatingPanel::placeContent(panel, QRectF(origin(plate, visible), plate), margin);
    panel->setWindowOpacity(0);
    // Without a compositing manager opacity has no effect: the toast simply appears.
    FloatingPanel::shapeOpaque(panel, 10);
    panel->show();
    panel_ = panel;

    fade(panel, 1, fadeInSeconds)->start(QAbstractAnimation::DeleteWhenStopped);

    QPointer<QWidget> shown(panel);
    dismissWork_ = Platform::scheduler().schedule(duration, [shown] { fadeOut(shown); });
    return panel;
}

void ScreenshotToast::fadeOut(QPointer<QWidget> panel) {
    if (!panel)
        return;
    QPropertyAnimation* animation = fade(panel, 0, fadeOutSeconds);
    QObject::connect(animation, &QAbstractAnimation::finished, panel, [panel] {
        if (!panel)
            return;
        panel->hide();
        // A newer toast may have replaced this one meanwhile: it stays.
        if (panel_ == panel)
            panel_ = nullptr;
        panel->deleteLater();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
