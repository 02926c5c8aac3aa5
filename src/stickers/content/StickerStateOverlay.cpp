#include "stickers/content/StickerStateOverlay.h"

#include "platform/Screens.h"
#include "shared/localization/Localization.h"
#include "shared/ui/UiStyle.h"
#include "stickers/input/StickerUserFocus.h"
#include "stickers/model/StickerLog.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <cmath>

namespace {

// The pill that says a double click starts browsing: white semibold text on black at
// 0.65, rounded to half its height, drawn at its own opacity for the fades.
class BrowseHintPill final : public QWidget {
public:
    BrowseHintPill(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
        setObjectName(QStringLiteral("browseHint"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFont(UiStyle::systemFont(11, QFont::DemiBold));
        const QSizeF label = QFontMetricsF(font()).size(Qt::TextSingleLine, text_);
        resize(int(std::ceil(label.width())) + 24, int(std::ceil(label.height())) + 12);
    }

    QString text() const { return text_; }
    double opacity() const { return opacity_; }
    void setOpacity(double opacity) {
        opacity_ = opacity;
        update();
    }

    // Animates the opacity; done runs when the fade ends.
    void fade(double to, double seconds, std::function<void()> done = {}) {
        delete animation_;
        animation_ = new QVariantAnimation(this);
        animation_->setStartValue(opacity_);
        animation_->setEndValue(to);
        animation_->setDuration(int(std::lround(seconds * 1000)));
        connect(animation_, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { setOpacity(value.toDouble()); });
        if (done)
            connect(animation_, &QVariantAnimation::finished, this, std::move(done));
        animation_->start();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(opacity_);
        const QRectF pill(rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.65f));
        painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        painter.setPen(Qt::white);
        painter.drawText(pill.adjusted(12, 6, -12, -6), Qt::AlignCenter, text_);
    }

private:
    QString text_;
    double opacity_ = 0;
    QVariantAnimation* animation_ = nullptr;
};

QString flag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Depth-first, the widget itself first.
QAbstractScrollArea* firstScrollArea(QWidget* widget) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        return area;
    for (QObject* child : widget->children()) {
        if (auto* childWidget = qobject_cast<QWidget*>(child)) {
            if (QAbstractScrollArea* area = firstScrollArea(childWidget))
                return area;
        }
    }
    return nullptr;
}

} // namespace

StickerStateOverlay::StickerStateOverlay(Scheduler& scheduler, const Screens& screens, QWidget* parent)
    : QWidget(parent), scheduler_(scheduler), screens_(screens) {
    setCursor(Qt::OpenHandCursor);
}

StickerStateOverlay::~StickerStateOverlay() {
    hintWork_.cancel();
}

void StickerStateOverlay::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        stickerLog([this] {
            return QStringLiteral("overlay right-click → sticker menu (sticker state, hidden=") +
                   flag(isHidden()) + u')';
        });
        StickerUserFocus::activateWindowOf(this);
        if (onRightClick)
            onRightClick(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    StickerUserFocus::activateWindowOf(this);
    hintWork_.cancel();
    // Qt reports no click counts beyond two and none at all on the press itself: counted here.
    clickCount_ = clicks_.press(event->globalPosition(), scheduler_.now());
    if (clickCount_ < 2) {
        didDrag_ = false;
        moveStart_ = MoveStart{event->globalPosition(), window()->pos()};
        setCursor(Qt::ClosedHandCursor);
    } else {
        stickerLog([] { return QStringLiteral("overlay double-click → enter browsing"); });
        dismissHint();
        moveStart_.reset();
        if (onDoubleClick)
            onDoubleClick();
    }
    event->accept();
}

void StickerStateOverlay::mouseMoveEvent(QMouseEvent* event) {
    if (!moveStart_ || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    const QPointF delta = event->globalPosition() - moveStart_->pointer;
    if (QLineF(QPointF(), delta).length() > dragThreshold)
        didDrag_ = true;
    // The window follows from the first pixel; only the click test waits for the threshold.
    window()->move(moveStart_->windowOrigin + delta.toPoint());
    event->accept();
}

void StickerStateOverlay::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const bool dragged = didDrag_;
    moveStart_.reset();
    didDrag_ = false;
    setCursor(Qt::OpenHandCursor);
    if (!dragged && clickCount_ == 1) {
        // A second click within the double-click interval cancels it in its press.
        QPointer<StickerStateOverlay> self(this);
        hintWork_ = scheduler_.schedule(ClickCounter::intervalSeconds(), [self] {
            if (self)
                self->showBrowseHint();
        });
    }
    event->accept();
}

void StickerStateOverlay::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::AltModifier)) {
        forwardScroll(event);
        return;
    }
    const bool precise = !event->pixelDelta().isNull();
    QPointF raw = precise ? QPointF(event->pixelDelta()) : QPointF(event->angleDelta()) / 120.0;
    // Qt on X11 turns an Alt-wheel sideways; the wheel the user turned is the vertical one.
    const double delta = raw.y() != 0 ? raw.y() : raw.x();
    event->accept();
    if (delta == 0 || !onZoomScroll)
        return;
    onZoomScroll(delta, precise, screens_.fromQt(event->globalPosition()));
}

void StickerStateOverlay::forwardScroll(QWheelEvent* event) {
    event->accept();
    QWidget* target = forwardScrollTarget;
    if (!target)
        return;
    QWidget* receiver = target;
    if (QAbstractScrollArea* area = firstScrollArea(target))
        receiver = area->viewport();
    QWheelEvent forwarded(receiver->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                          event->pixelDelta(), event->angleDelta(), event->buttons(), event->modifiers(),
                          event->phase(), event->inverted(), event->source(), event->pointingDevice());
    QCoreApplication::sendEvent(receiver, &forwarded);
}

void StickerStateOverlay::showBrowseHint() {
    dismissHint();
    auto* pill = new BrowseHintPill(L(QStringLiteral("sticker.hint.doubleClickBrowse")), this);
    pill->move(int(std::lround((width() - pill->width()) / 2.0)),
               int(std::lround((height() - pill->height()) / 2.0)));
    pill->show();
    hintView_ = pill;
    pill->fade(1, hintFadeInSeconds);
    QPointer<BrowseHintPill> shown(pill);
    QPointer<StickerStateOverlay> self(this);
    hintWork_ = scheduler_.schedule(hintSeconds, [shown, self] {
        if (!shown)
            return;
        shown->fade(0, hintFadeOutSeconds, [shown, self] {
            if (!shown)
                return;
            if (self && self->hintView_ == shown)
                self->hintView_ = nullptr;
            shown->deleteLater();
            shown->hide();
        });
    });
}

void StickerStateOverlay::dismissHint() {
    hintWork_.cancel();
    hintWork_ = ScheduledWork();
    if (hintView_) {
        hintView_->hide();
        hintView_->deleteLater();
    }
    hintView_ = nullptr;
}
